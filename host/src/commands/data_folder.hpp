#pragma once

#include <string>

#include "lib/dispatcher.hpp"

namespace kavelo {

/* get_data_paths, set_backup_dir, move_database */
void add_data_folder_commands(CommandTable& table);

/* Whether the first row of PRAGMA integrity_check is the engine's own
** all-clear; a report of damage may hold "ok" among its words. */
bool integrity_check_passed(const std::string& first_row);

}  // namespace kavelo
