#pragma once

#include "lib/dispatcher.hpp"

namespace kavelo {

/* read_text_file, write_text_file, read_import_file, load_products_cache,
** save_products_cache */
void add_file_commands(CommandTable& table);

/* choose_folder, open_import_dialog, open_backup_dialog, save_backup_dialog */
void add_dialog_commands(CommandTable& table);

}  // namespace kavelo
