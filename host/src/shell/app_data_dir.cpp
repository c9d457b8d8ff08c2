/*
 * Works out the per-user data folder from the environment alone; nothing is created or looked up
 * on disk.
 */
#include <cstdlib>

#include "app_handle.hpp"
#include "../config/app_config.hpp"

namespace kavelo {

std::optional<std::filesystem::path> default_app_data_dir() {
  std::filesystem::path base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An unset, empty or relative value falls back to HOME.
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return std::nullopt;
    base = std::filesystem::path(home) / ".local" / "share";
  }
  return base / kAppIdentifier;
}

}  // namespace kavelo
