/*
** The cash rows' totals by day and direction, and by direction over every
** day, so that a balance over the whole history reads a few entries instead
** of every row: the balance before a day is every day's less the few days
** from it on.
**
** Invariants:
** - Everything lives in the connection's TEMP schema (two tables and three
**   triggers on main.cash_transactions): the database file never changes.
** - The direction totals are always the sums of the day totals: one build
**   fills both, and each trigger moves both.
** - The triggers keep the tables inside the writing statement's own
**   transaction, so a write or a batch that rolls back leaves the totals as
**   they were. REPLACE reaches the delete trigger (the journal switches
**   recursive triggers on).
** - The tables are built ahead of their first read from start-up on
**   (prepare_cash_day_totals), or else at that read; never when
**   the database opens. They are dropped with their triggers whenever the
**   journal is paused or starts a new epoch (every wholesale replacement,
**   another connection's commit): the next read builds them again from the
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

/* The rows dated before a day, or every row; builds the tables when they are
** missing. The engine's message on failure. */
std::variant<CashTotals, std::string> cash_totals_before(sqlite3* db, const std::optional<std::string>& before);

/* Builds the tables, unless they are there, as db/kept_stretches.hpp says.
** Stretches holding a row the journal saw written meanwhile are read again
** under the last hold, the one that builds the tables: what is built is what
** one pass at that moment gives. The engine's message on failure. */
std::optional<std::string> prepare_cash_day_totals(DbState& state);

/* Drops the tables and their triggers: the next read builds them again. The
** engine's message on failure. */
std::optional<std::string> forget_cash_day_totals(sqlite3* db);

}  // namespace kavelo
