/*
** What the window "main" may ask of the shell: the application's identity,
** events (the close request travels as one), the read-only window queries,
** destroying the window, and the update check and install. Everything
** that would create, move, resize, retitle or otherwise change the window
** from the page stays refused, and so do the native dialogs, which the page reaches
** only through the program's own dialog commands.
*/
#include "grants.hpp"

namespace kavelo {

static const char* const kMainWindowBuiltins[] = {
    // application information
    "shell:app.name",
    "shell:app.version",
    "shell:app.identifier",
    // events
    "shell:event.listen",
    "shell:event.unlisten",
    "shell:event.emit",
    // window: read-only queries, and destroying it
    "shell:window.title",
    "shell:window.inner_size",
    "shell:window.outer_size",
    "shell:window.inner_position",
    "shell:window.outer_position",
    "shell:window.scale_factor",
    "shell:window.is_maximized",
    "shell:window.is_minimized",
    "shell:window.is_fullscreen",
    "shell:window.is_focused",
    "shell:window.is_decorated",
    "shell:window.is_resizable",
    "shell:window.is_visible",
    "shell:window.destroy",
    // self-update
    "shell:updater.check",
    "shell:updater.download_and_install",
};

GrantTable build_grant_table() {
  GrantTable t;
  for (const char* name : kMainWindowBuiltins) t.grant(name, "main");
  return t;
}

}  // namespace kavelo
