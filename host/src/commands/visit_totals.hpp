/*
** The visits' totals by group: sum_visits, over the visits or their service
** lines, and rank_customers, the customers by what their visits brought in;
** see visit_totals.cpp.
*/
#pragma once

#include <string>

#include "lib/dispatcher.hpp"

namespace kavelo {

CommandResult sum_visits(DbState& db, const std::string& query);

/* Adds sum_visits and rank_customers to the command table. */
void add_visit_total_commands(CommandTable& t);

}  // namespace kavelo
