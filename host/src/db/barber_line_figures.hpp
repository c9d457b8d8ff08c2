/*
** The figures of a barber's completed service lines, worked out alike by
** the statement from its rows and by the totals kept of them: what the
** customer paid for each line, and how much of the barber's commission on
** it waits in a debt of the visit or has been recovered from one.
**
** Invariants:
** - A group is one barber's lines on one visit, all of them: a line's
**   share of what the visit was paid is its price over the group's, added
**   up in the lines' order.
** - Every figure is what the interface's statement rule gives, to the last
**   bit: a cell that is no finite number counts as 0 (a rate as 1), halves
**   round up, and a line's debts are added in their rowid order.
*/
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <sqlite3.h>

#include "commands/row_numbers.hpp"

namespace kavelo {

/* One line, its visit's amounts beside it, and its figures once worked out. */
struct BarberLine {
  std::string group;  // the barber and the visit: lines of one group share what the visit was paid
  double price = 0, paid = 0, final_amount = 0, commission = 0;
  double received = 0, deferred = 0, recovered = 0;
};

/* Reads the amounts from four cells on: the visit's paid_amount_syp and
** final_amount, the line's price_at_time and commission_amount. */
void read_line_amounts(sqlite3_stmt* st, int first, BarberLine& line);

/* The barber's share recorded on a debt, with how much of the debt is paid. */
struct DebtShare {
  double share, paid_share;
};

/* The debt whose barber_shares, amount_syp, paid_amount and exchange_rate
** are the cells from `first` on, as the barber's share in it, if it names him. */
std::optional<DebtShare> debt_share(sqlite3_stmt* st, int first, const std::string& barber_id);

/* Each line's received, deferred and recovered, given every line of its
** group and each group's debt shares in the debts' rowid order. */
void figure_lines(std::vector<BarberLine>& lines, const std::unordered_map<std::string, std::vector<DebtShare>>& shares);

}  // namespace kavelo
