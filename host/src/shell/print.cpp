/*
** Print requests of the web view: the GTK print dialog, or a PDF file in
** the test mode; and the printing of a document copy under automation
** (see print.hpp).
*/
#include "print.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace kavelo {

namespace {

// Shared by the "failed" and "finished" handlers of one operation; the connection to "finished"
// owns it.
struct FileJob {
  std::string partial;
  std::string target;
  bool failed = false;
};

// WebKit emits "finished" after a failure too. The flag then prevents a second error message about
// renaming a partial file that is already removed.
void on_file_finished(WebKitPrintOperation*, gpointer data) {
  auto* job = static_cast<FileJob*>(data);
  if (job->failed) return;
  if (std::rename(job->partial.c_str(), job->target.c_str()) != 0)
    std::fprintf(stderr, "printing to %s failed: the finished file could not be renamed\n",
                 job->target.c_str());
}

// Leaves the job alive, because "finished" still reads it.
void on_file_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  auto* job = static_cast<FileJob*>(data);
  std::fprintf(stderr, "printing to %s failed: %s\n", job->target.c_str(), error ? error->message : "");
  job->failed = true;
  std::remove(job->partial.c_str());
}

void print_to_file(WebKitPrintOperation* operation, const char* target) {
  // For the target /tmp/a.pdf the output goes to /tmp/a.pdf.part, so the final name appears only
  // once the file is complete.
  auto* job = new FileJob{std::string(target) + ".part", target};
  gchar* uri = g_filename_to_uri(job->partial.c_str(), nullptr, nullptr);
  if (!uri) {
    std::fprintf(stderr, "printing to %s failed: not an absolute path\n", target);
    // No handler is connected yet, so nothing else would free the job.
    delete job;
    return;
  }
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  g_free(uri);
  webkit_print_operation_set_print_settings(operation, settings);
  g_object_unref(settings);

  g_signal_connect(operation, "failed", G_CALLBACK(on_file_failed), job);
  // The job is freed with this connection, not inside a handler, so it stays valid through both
  // signals.
  g_signal_connect_data(
      operation, "finished", G_CALLBACK(on_file_finished), job,
      [](gpointer data, GClosure*) { delete static_cast<FileJob*>(data); }, GConnectFlags(0));
  webkit_print_operation_print(operation);
}

/* Runs one print operation to its end: the test file, or the dialog. */
void run_print(WebKitPrintOperation* operation, GtkWindow* window) {
  // An empty variable counts as unset and leads to the dialog.
  if (const char* target = std::getenv("KAVELO_PRINT_TO_FILE"); target && *target) {
    print_to_file(operation, target);
  } else {
    webkit_print_operation_run_dialog(operation, window);
  }
}

gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer window) {
  run_print(operation, GTK_WINDOW(window));
  return TRUE;  // handled here: WebKit's own handler stays out
}

// Carries the windows from the load handler to the "finished" handler; offscreen turns null once
// its destruction is scheduled.
struct CopyJob {
  GtkWidget* offscreen;
  GtkWindow* window;
};

// Starts printing when the copy has loaded fully; the earlier load events are ignored.
void on_copy_loaded(WebKitWebView* copy, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto* job = static_cast<CopyJob*>(data);
  // Runs once per copy: a second run would give the same job to another operation, and both would
  // delete it.
  g_signal_handlers_disconnect_by_func(copy, gpointer(on_copy_loaded), data);
  WebKitPrintOperation* operation = webkit_print_operation_new(copy);
  // The off-screen window goes once its document is printed or refused.
  g_signal_connect_data(
      operation, "finished", G_CALLBACK(+[](WebKitPrintOperation*, gpointer d) {
        // A failed print can finish twice: the window goes once.
        GtkWidget* offscreen = std::exchange(static_cast<CopyJob*>(d)->offscreen, nullptr);
        if (!offscreen) return;
        // Put off until the main loop is idle, because destroying the window takes the copy's view
        // with it while its operation is still emitting "finished".
        g_idle_add(
            [](gpointer w) -> gboolean {
              gtk_widget_destroy(GTK_WIDGET(w));
              return G_SOURCE_REMOVE;
            },
            offscreen);
      }),
      job, [](gpointer d, GClosure*) { delete static_cast<CopyJob*>(d); }, GConnectFlags(0));
  run_print(operation, job->window);
  g_object_unref(operation);
}

}  // namespace

// The window is the parent of the print dialog and must outlive the view's print requests.
void attach_printing(WebKitWebView* view, GtkWindow* window) {
  g_signal_connect(view, "print", G_CALLBACK(on_print), window);
}

// Loads the HTML into a second view in an off-screen window and returns at once; printing follows
// from on_copy_loaded. The base address lets relative links in the copy resolve as in the page.
void print_document_copy(WebKitWebView* view, GtkWindow* window, const std::string& html,
                         const std::string& base_uri) {
  GtkWidget* offscreen = gtk_offscreen_window_new();
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  // The copy's window takes the visible window's size.
  gtk_window_set_default_size(GTK_WINDOW(offscreen), width, height);
  // Sharing the web context keeps the URI schemes registered on it available to the copy.
  auto* copy = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", webkit_web_view_get_context(view), nullptr));
  gtk_container_add(GTK_CONTAINER(offscreen), GTK_WIDGET(copy));
  gtk_widget_show_all(offscreen);
  auto* job = new CopyJob{offscreen, window};
  // Connected before the load starts, so that its end is not missed.
  g_signal_connect(copy, "load-changed", G_CALLBACK(on_copy_loaded), job);
  webkit_web_view_load_html(copy, html.c_str(), base_uri.c_str());
}

}  // namespace kavelo
