#include "opener.hpp"

#include <cstdlib>

#include <glib.h>

namespace kavelo {

std::optional<std::string> open_with_system(const std::string& address) {
  const char* program = std::getenv("KAVELO_OPENER");
  if (!program || !*program) program = "xdg-open";
  gchar* argv[] = {const_cast<gchar*>(program), const_cast<gchar*>(address.c_str()), nullptr};
  GError* err = nullptr;
  if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &err)) {
    std::string text = err->message;
    g_error_free(err);
    return text;
  }
  return std::nullopt;
}

}  // namespace kavelo
