/*
** What host code may ask of the running application, whatever shell runs
** it: the real window shell or the headless command runner.
*/
#pragma once

#include <filesystem>
#include <optional>

namespace kavelo {

class AppHandle {
 public:
  virtual ~AppHandle() = default;

  /* The per-user application-data folder: the user's data folder joined
  ** with the application identifier. Nothing when it cannot be decided. */
  virtual std::optional<std::filesystem::path> app_data_dir() const = 0;
};

/* $XDG_DATA_HOME (else ~/.local/share) joined with the identifier. */
std::optional<std::filesystem::path> default_app_data_dir();

}  // namespace kavelo
