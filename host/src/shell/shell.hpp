/*
** The desktop shell, seen from the rest of the host: one window, the
** embedded files under the program's own origin, the command bridge with
** its built-ins and grants, and the system opener. The GTK/WebKitGTK
** backend lives behind this header; nothing above it names GTK.
*/
#pragma once

#include <functional>
#include <optional>

#include "../config/app_config.hpp"
#include "../lib/request.hpp"
#include "../lib/shared_state.hpp"
#include "app_handle.hpp"

namespace kavelo {

struct ShellHooks {
  /* Called once, before the window is built and any command served. A
  ** status ends the program at once: another one runs on the data folder. */
  std::function<std::optional<int>(AppHandle&, SharedState&)> setup;
  /* The program's own commands; false when the name is unknown. */
  std::function<bool(const SharedState&, CommandRequest)> handler;
};

struct ShellOptions {
  bool automation = false;  // let WebKitWebDriver drive the window (tests only)
};

ShellOptions parse_shell_options(int argc, char** argv);

/* Runs the application until its window is gone; returns the exit status. */
int run_shell(int argc, char** argv, const AppContext& context, ShellHooks hooks);

}  // namespace kavelo
