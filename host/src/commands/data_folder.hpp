#pragma once

#include "lib/dispatcher.hpp"

namespace kavelo {

/* get_data_paths, set_backup_dir, move_database */
void add_data_folder_commands(CommandTable& table);

}  // namespace kavelo
