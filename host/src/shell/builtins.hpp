/*
** The shell's own commands, reached by names with the "shell:" prefix.
** Only what this shell implements exists; the grant table decides which of
** them a window may call.
*/
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include "../config/app_config.hpp"
#include "../lib/command_result.hpp"
#include "../lib/request.hpp"

namespace kavelo {

/* What the built-ins act on. */
struct BuiltinScope {
  const AppContext* context;
  GtkWindow* window;
  std::map<std::string, std::set<std::int64_t>>* listeners;  // event -> ids
  void (*deliver)(void* owner, const std::string& event, const nlohmann::json& payload);
  void* owner;
};

/* Destroys the window once the current callback has returned. Asking
** again before that has happened does nothing more. */
void destroy_window_later(GtkWindow* window);

/* Runs a granted built-in, which answers through the responder (the
** update check later, from a thread of its own); a name that is not
** granted to the window, or that this shell lacks, is refused. */
void call_builtin(BuiltinScope& scope, const std::string& window_label, const std::string& name,
                  const nlohmann::json& args, const Responder& answer);

}  // namespace kavelo
