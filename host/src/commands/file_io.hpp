/*
** Whole-file reads and writes with the system's own error texts, shared by
** the command families that touch files.
*/
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace kavelo {

/* The file's bytes, or the system error. */
std::optional<std::string> read_file_bytes(const std::filesystem::path& path, std::error_code& ec);

/* Creates or replaces the file with exactly these bytes; the folder must
** exist. */
bool write_file_bytes(const std::filesystem::path& path, const std::string& bytes, std::error_code& ec);

/* The same, but the file appears only whole: the bytes go to a hidden
** sibling, are flushed to the disk and then renamed over the path. On a
** failure (a full disk) the sibling is removed and whatever the path held
** before is still there. */
bool replace_file_bytes(const std::filesystem::path& path, const std::string& bytes, std::error_code& ec);

}  // namespace kavelo
