#pragma once

#include <nlohmann/json.hpp>

#include "lib/dispatcher.hpp"

namespace kavelo {

/* load_demo_scenario, wipe_business_data */
void add_demo_data_commands(CommandTable& table);

/* Moves, in every row object of every collection array, the members that
** hold dates by shift days; a member counts only when its text begins with
** a whole "%Y-%m-%d" date, and whatever follows the date is kept. */
void shift_demo_dates(nlohmann::json& data, int shift);

}  // namespace kavelo
