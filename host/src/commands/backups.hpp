#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "db/transaction.hpp"
#include "lib/dispatcher.hpp"

namespace kavelo {

/* save_auto_backup, restore_backup */
void add_backup_commands(CommandTable& table);

/* The automatic backup folder: the setting backup_dir trimmed, when
** something remains, else the data folder's "Backups". Takes the lock for
** the one read; a failed read counts as no setting. Nothing is created. */
std::filesystem::path backup_folder(DbState& db, const PathsState& paths);

/* Replaces every table's rows by the document's, in one transaction; the
** caller holds the lock and has switched foreign keys off. The failing
** step's message on failure, with everything rolled back. */
std::optional<std::string> import_snapshot(sqlite3* db, const nlohmann::json& document);

/* Takes the lock and runs import_snapshot with foreign keys off around it:
** restore_backup's whole database work. */
CommandResult load_snapshot(DbState& state, const nlohmann::json& document);

/* Takes the lock, switches foreign keys off, runs body and switches them on
** again whatever it gave (that last failure is ignored). Nothing else runs
** when they cannot be switched off. For wholesale replacements only: the
** change journal is paused meanwhile and a new epoch starts after. */
CommandResult with_foreign_keys_off(DbState& state, const SqlStep& body);

}  // namespace kavelo
