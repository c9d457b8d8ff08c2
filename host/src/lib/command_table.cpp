/*
** The program's own command table. Each command family adds its commands
** here when its bodies are built.
*/
#include "dispatcher.hpp"

#include "commands/backups.hpp"
#include "commands/barber_statement.hpp"
#include "commands/collections.hpp"
#include "commands/data_folder.hpp"
#include "commands/demo_data.hpp"
#include "commands/owed_balances.hpp"
#include "commands/settings.hpp"
#include "db/schema.hpp"

#include "commands/files.hpp"
#include "commands/system.hpp"
#include "commands/users.hpp"
#include "commands/visit_totals.hpp"

namespace kavelo {

// The table is built on the first call, and the language runs that initialisation once even when
// threads arrive together. The lambda fills a local table and hands it over to a const static, so
// callers get a reference that stays valid until static destruction and through which they cannot
// add commands.
const CommandTable& command_table() {
  static const CommandTable table = [] {
    CommandTable t;
    add_schema_commands(t);
    add_collection_commands(t);
    add_visit_total_commands(t);
    add_barber_statement_commands(t);
    add_owed_balance_commands(t);
    add_settings_commands(t);
    add_system_commands(t);
    add_file_commands(t);
    add_dialog_commands(t);
    add_user_commands(t);
    add_backup_commands(t);
    add_data_folder_commands(t);
    add_demo_data_commands(t);
    return t;
  }();
  return table;
}

}  // namespace kavelo
