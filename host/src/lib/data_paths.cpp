/*
** The data-folder decision, first match wins: portable flag, pointer file,
** default. "Exists" means the file system answers for the entry, so a
** folder of the flag's or the database's name counts as well as a file.
*/
#include "data_paths.hpp"

#include <string>
#include <system_error>

#include "../commands/file_io.hpp"
#include "utf8.hpp"

namespace fs = std::filesystem;

namespace kavelo {

bool entry_exists(const fs::path& p) {
  std::error_code ec;
  fs::file_status st = fs::status(p, ec);
  return !ec && fs::exists(st);
}

std::optional<fs::path> running_program_path() {
  std::error_code ec;
  std::string exe = fs::read_symlink("/proc/self/exe", ec).string();
  if (ec || exe.empty()) return std::nullopt;
  static const std::string deleted = " (deleted)";
  if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
    exe.resize(exe.size() - deleted.size());
  return fs::path(exe);
}

std::optional<fs::path> program_folder() {
  auto exe = running_program_path();
  if (!exe || !exe->has_parent_path()) return std::nullopt;
  return exe->parent_path();
}

/* The pointer file's folder, or nothing when the file is missing,
** unreadable (a folder of that name among the reasons), not UTF-8 or
** blank. The path is taken as written. */
static std::optional<fs::path> read_pointer(const fs::path& file) {
  std::error_code ec;
  std::optional<std::string> text = read_file_bytes(file, ec);
  if (!text || !is_valid_utf8(*text)) return std::nullopt;
  std::string trimmed = trim_unicode_space(*text);
  if (trimmed.empty()) return std::nullopt;
  return fs::path(trimmed);
}

PathsState resolve_data_paths(const fs::path& app_data_dir,
                              const std::optional<fs::path>& program_dir) {
  if (program_dir && entry_exists(*program_dir / kPortableFlagName)) {
    PathsState s;
    s.data_root = *program_dir / kPortableDataFolder;
    std::error_code ignored;  // the database open decides whether it mattered
    fs::create_directories(s.data_root, ignored);
    s.db_path = s.data_root / kDatabaseFileName;
    s.is_portable = true;
    return s;
  }

  PathsState s;
  if (auto folder = read_pointer(app_data_dir / kPointerFileName)) {
    if (entry_exists(*folder / kDatabaseFileName)) {
      s.data_root = *folder;
      s.db_path = *folder / kDatabaseFileName;
      return s;
    }
    s.pointer_broken = true;
  }
  s.data_root = app_data_dir;
  s.db_path = app_data_dir / kDatabaseFileName;
  return s;
}

PathsState resolve_data_paths(const fs::path& app_data_dir) {
  return resolve_data_paths(app_data_dir, program_folder());
}

}  // namespace kavelo
