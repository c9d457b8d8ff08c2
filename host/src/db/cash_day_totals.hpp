/*
** The cash rows' totals by day and direction, so that a balance over the
** whole history reads a few thousand days instead of every row.
**
** Invariants:
** - Everything lives in the connection's TEMP schema (one table and three
**   triggers on main.cash_transactions): the database file never changes.
** - The triggers keep the table inside the writing statement's own
**   transaction, so a write or a batch that rolls back leaves the totals as
**   they were. REPLACE reaches the delete trigger (the journal switches
**   recursive triggers on).
** - The table is built ahead of its first read once the page's working
**   data is in (prepare_cash_day_totals), or else at that read; never when
**   the database opens. It is dropped with its triggers whenever the
**   journal is paused or starts a new epoch (every wholesale replacement,
**   another connection's commit): the next read builds it again from the
**   rows.
** - Only plain amounts are added up: whole numbers of at most 2^40 pounds,
**   summed as integers and so exact in any order. Any other amount (a
**   fraction, a huge or a non-numeric value) is only counted, and a read
**   over a range holding one, or whose amounts reach 2^52 in all, adds the
**   rows themselves instead, in rowid order, one double addition per row,
**   as sum_rows does: either way the answer is, to the last bit, what
**   adding the rows one by one in the interface gives. (A pound amount can
**   be a fraction: typed as one, a counted drawer's difference, or from an
**   older backup.) The build and the triggers tell a plain amount alike.
*/
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <sqlite3.h>

namespace kavelo {

class DbState;

/* The rows of one direction: how many, and their pounds. */
struct DirectionTotal {
  std::string direction;
  std::int64_t count = 0;
  double amount_syp = 0;
};

/* The totals of a range of rows, and its balance: each incoming row's
** pounds added and every other row's taken away, in rowid order. */
struct CashTotals {
  std::vector<DirectionTotal> directions;  // in ascending order
  double balance = 0;
};

/* The rows dated before a day, or every row; builds the table when it is
** missing. The engine's message on failure. */
std::variant<CashTotals, std::string> cash_totals_before(sqlite3* db, const std::optional<std::string>& before);

/* Builds the table, unless it is there, as db/kept_stretches.hpp says.
** Stretches holding a row the journal saw written meanwhile are read again
** under the last hold, the one that builds the table: what is built is what
** one pass at that moment gives. The engine's message on failure. */
std::optional<std::string> prepare_cash_day_totals(DbState& state);

/* Drops the table and its triggers: the next read builds them again. The
** engine's message on failure. */
std::optional<std::string> forget_cash_day_totals(sqlite3* db);

}  // namespace kavelo
