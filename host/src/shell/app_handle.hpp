/*
** What host code may ask of the running application, whatever shell runs
** it: the real window shell or the headless command runner.
*/
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kavelo {

/* One native file dialog: what it asks for. */
struct DialogRequest {
  enum class Kind { pick_folder, open_file, save_file };
  struct Filter {
    std::string name;
    std::vector<std::string> extensions;  // without the dot
  };
  Kind kind = Kind::open_file;
  std::string title;
  std::vector<Filter> filters;
  std::string default_name;  // save dialogs only
};

class AppHandle {
 public:
  virtual ~AppHandle() = default;

  /* The per-user application-data folder: the user's data folder joined
  ** with the application identifier. Nothing when it cannot be decided. */
  virtual std::optional<std::filesystem::path> app_data_dir() const = 0;

  /* The folder the program's resources are installed in. */
  virtual std::optional<std::filesystem::path> resource_dir() const = 0;

  /* Makes the data folder this process's, before anything in it is
  ** opened. Nothing when it is; otherwise another program runs on the
  ** folder, and this process ends at once with the status given, having
  ** opened nothing. */
  virtual std::optional<int> claim_data_folder(const std::filesystem::path& folder) = 0;

  /* Holds one more data folder against other starts (the folder a
  ** database move fills) until the process ends or a restart hands it
  ** on; false when another program holds it. */
  virtual bool hold_data_folder(const std::filesystem::path& folder) = 0;

  /* Ends the application and starts the program again with the same
  ** arguments and working folder. The caller's request is never answered. */
  virtual void restart() = 0;

  /* Shows a native dialog and waits for it, holding the calling thread
  ** (never the event-loop thread); nothing when the user cancels. */
  virtual std::optional<std::string> show_dialog(const DialogRequest& request) = 0;
};

/* $XDG_DATA_HOME (else ~/.local/share) joined with the identifier. */
std::optional<std::filesystem::path> default_app_data_dir();

}  // namespace kavelo
