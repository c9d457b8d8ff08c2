/*
** The visits' totals by group: sum_visits, over the visits or their service
** lines; see visit_totals.cpp.
*/
#pragma once

#include <string>

#include "lib/dispatcher.hpp"

namespace kavelo {

CommandResult sum_visits(DbState& db, const std::string& query);

/* Adds sum_visits to the command table. */
void add_visit_total_commands(CommandTable& t);

}  // namespace kavelo
