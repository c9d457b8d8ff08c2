/*
** Copying a whole database with SQLite's online backup from an open
** connection. Unlike copying the file, the copy holds what the connection
** sees, content that is still only in the write-ahead log included.
*/
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <sqlite3.h>

namespace kavelo {

/* Writes every page of source's main database into a new file at dest,
** left as one file (no write-ahead log beside it). The engine's message on
** failure; dest may then hold a partial file, which the caller removes. */
std::optional<std::string> copy_database(sqlite3* source, const std::filesystem::path& dest);

}  // namespace kavelo
