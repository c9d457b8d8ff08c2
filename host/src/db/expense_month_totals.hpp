/*
** The expenses' totals by month and category, kept in the connection's
** TEMP schema, so that the pounds spent over any period, all time
** included, are added from a few hundred entries and the rows of the one
** or two months at its bounds (db/kept_totals.hpp says what a month is).
**
** Invariants:
** - Everything lives in the TEMP schema (one table and three triggers on
**   main.expenses): the database file never changes. The triggers run
**   inside the writing statement's transaction, so a refused write leaves
**   the totals as they were; REPLACE reaches the delete trigger.
** - The table is built ahead of its first read (prepare_expense_month_totals,
**   a stretch of rows at a time, the entries gathered beside it until the
**   last hold gives it its triggers), or else at the first read over at
**   least half of the expenses; never when the database opens. It is
**   dropped whenever the journal is paused or starts a new epoch.
** - Amounts are kept as db/kept_totals.hpp says. A read answers only when
**   every amount it covers is plain and no expense has a date that is no
**   text; it then gives, to the last bit, what sum_rows gives over the
**   rows, its groups in the order of their first row. Each entry keeps its
**   first row, or none once that row has left it, when a read looks for it
**   among the month's rows.
*/
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <sqlite3.h>

#include "db/kept_totals.hpp"

namespace kavelo {

class DbState;

/* One group of expenses: its values as sum_rows writes them ("{}" in all),
** its rows and their pounds. */
struct ExpenseGroup {
  std::string values;
  std::int64_t count = 0;
  double amount_syp = 0;
};

/* nullopt when the kept totals cannot answer; the engine's message on failure. */
using ExpenseAnswer = std::variant<std::optional<std::vector<ExpenseGroup>>, std::string>;

/* The expenses whose date passes every bound, in all or by category_id. */
ExpenseAnswer kept_expense_totals(sqlite3* db, const DayBounds& bounds, bool by_category);

/* Builds the table, unless it is there, as db/kept_stretches.hpp says; a
** write to the expenses meanwhile makes the last hold build it in one pass
** instead. The engine's message on failure. */
std::optional<std::string> prepare_expense_month_totals(DbState& state);

/* Drops the table, its triggers and what a build gathered beside it. */
std::optional<std::string> forget_expense_month_totals(sqlite3* db);

}  // namespace kavelo
