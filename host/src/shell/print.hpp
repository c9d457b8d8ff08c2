/*
** Printing for the window's web view. The page's window.print() reaches
** the view as a print request; the shell answers it with WebKit's print
** operation and GTK's print dialog, using the page's print styles.
**
** A view driven by automation never raises print requests (WebKit drops
** window.print() there), so under --automation the page's window.print()
** is replaced by one that hands the host a copy of the document as it is
** at that moment, without its scripts; the host lays the copy out in an
** off-screen view and prints that, with the same styles.
**
** Test mode: when KAVELO_PRINT_TO_FILE names a file, no dialog is shown and
** the document is printed straight to that file as PDF. It is written
** under a temporary name and renamed once WebKit has finished, so a file
** under the asked name is always a whole document.
*/
#pragma once

#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace kavelo {

/* The page's print requests go to the dialog, or to the test file. */
void attach_printing(WebKitWebView* view, GtkWindow* window);

/* The user script that replaces window.print() under automation; it posts
** the document's copy to the message handler kPrintCopyHandler. */
inline constexpr const char* kPrintCopyHandler = "kaveloPrint";
inline constexpr const char* kPrintCopyScript = R"JS((() => {
  const handler = window.webkit.messageHandlers.kaveloPrint;
  window.print = () => {
    const copy = document.documentElement.cloneNode(true);
    copy.querySelectorAll('script').forEach((s) => s.remove());
    handler.postMessage('<!DOCTYPE html>' + copy.outerHTML);
  };
})();)JS";

/* Prints a copy of the page, laid out at base_uri in the view's context. */
void print_document_copy(WebKitWebView* view, GtkWindow* window, const std::string& html,
                         const std::string& base_uri);

}  // namespace kavelo
