/*
** Where the data lives: the portable folder beside the program, a folder
** named in the pointer file, or the per-user application-data folder.
**
** The decision is made afresh at every start and never changes while the
** process runs; a folder written to the pointer file by a database move
** takes effect at the next start.
*/
#pragma once

#include <filesystem>
#include <optional>

namespace kavelo {

inline constexpr const char* kDatabaseFileName = "kavelo_pro.db";
inline constexpr const char* kPortableFlagName = "portable.flag";
inline constexpr const char* kPortableDataFolder = "Data";
inline constexpr const char* kPointerFileName = "db_location.txt";

struct PathsState {
  std::filesystem::path db_path;
  std::filesystem::path data_root;
  bool is_portable = false;
  bool pointer_broken = false;
};

/* True when the file system answers for the entry: a file or a folder. */
bool entry_exists(const std::filesystem::path& p);

/* The running program file's path, also after an update has been renamed
** over it (the system then marks the old file as deleted). */
std::optional<std::filesystem::path> running_program_path();

/* The folder that holds the running program file, when it can be found. */
std::optional<std::filesystem::path> program_folder();

/* Never fails: every unusable input falls back to the default folder. The
** program folder is passed in so that tests can stand in for it. */
PathsState resolve_data_paths(const std::filesystem::path& app_data_dir,
                              const std::optional<std::filesystem::path>& program_dir);

PathsState resolve_data_paths(const std::filesystem::path& app_data_dir);

}  // namespace kavelo
