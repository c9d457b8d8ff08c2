#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "lib/dispatcher.hpp"

namespace kavelo {

/* restore_backup */
void add_backup_commands(CommandTable& table);

/* Replaces every table's rows by the document's, in one transaction; the
** caller holds the lock and has switched foreign keys off. The failing
** step's message on failure, with everything rolled back. */
std::optional<std::string> import_snapshot(sqlite3* db, const nlohmann::json& document);

}  // namespace kavelo
