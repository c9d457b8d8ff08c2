/*
** The settings commands: one text value per key in application_settings.
*/
#pragma once

#include <string>

#include "lib/dispatcher.hpp"

namespace kavelo {

CommandResult get_setting(DbState& db, const std::string& key);
CommandResult set_setting(DbState& db, const std::string& key, const std::string& value);

/* Adds get_setting and set_setting to the command table. */
void add_settings_commands(CommandTable& t);

}  // namespace kavelo
