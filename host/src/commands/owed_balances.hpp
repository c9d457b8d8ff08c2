/*
** The balances of debts and payables: their totals in pounds, what stays
** open in other currencies, and a ranked window of them by party; see
** owed_balances.cpp.
*/
#pragma once

#include "lib/dispatcher.hpp"

namespace kavelo {

/* Adds owed_balances to the command table. */
void add_owed_balance_commands(CommandTable& t);

}  // namespace kavelo
