/*
** Each barber's statement figures kept per day in the connection's TEMP
** schema (barber_day_totals), so that his statement over twenty years
** adds up a few thousand days instead of working out every line: per line
** barber and visit date, the lines of completed visits and the sums of
** what they billed, received, earned in commission and wait for in debts.
**
** Invariants:
** - Everything lives in the TEMP schema: the entries, the days marked
**   stale (barber_day_stale) and the triggers on main.appointments,
**   main.appointment_services and main.debts that mark the days of the
**   visits they touch, inside the writing statement's transaction. A read
**   first works the stale days' entries out again from their visits, with
**   the same figures as the statement's (db/barber_line_figures.hpp), so a
**   refused write leaves nothing to redo and no entry differs from its rows.
** - Only completed visits with a text date other than '' and lines whose
**   barber_id is a text have entries: what the statement can count.
** - Built ahead of its first read from start-up on, after the visits'
**   (prepare_barber_kept_totals, a stretch of visits at a time), or else
**   at the first read over at least half of the visits; dropped with its
**   triggers whenever the journal is paused or starts a new epoch.
** - Amounts are kept as db/kept_totals.hpp says, a line's four figures
**   each: a read answers only when every one of them it covers is plain
**   and every visit's id a text; otherwise it answers nothing and the caller
**   adds the rows themselves. What it answers is, to the last bit, what
**   adding them in their order gives.
*/
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include <sqlite3.h>

#include "db/builds_ahead.hpp"

namespace kavelo {

class DbState;

/* One barber's figures over a period, and where a window of his lines lies:
** the days first_day..last_day hold it, `before` lines come before them. */
struct KeptStatement {
  std::int64_t count = 0;
  double billed = 0, received = 0, commission = 0, deferred = 0;
  bool window = false;  // false: the window holds no line
  std::string first_day, last_day;
  std::int64_t before = 0;
};

/* nullopt when the kept totals cannot answer; the engine's message on failure. */
using KeptStatementAnswer = std::variant<std::optional<KeptStatement>, std::string>;

/* The barber's lines of completed visits dated from..to, and the days of the window offset..offset+limit. */
KeptStatementAnswer kept_barber_statement(sqlite3* db, const std::string& barber_id, const std::string& from,
                                          const std::string& to, std::int64_t offset, std::optional<std::int64_t> limit);

/* Builds the entries, unless they are there, as db/kept_stretches.hpp says;
** a write meanwhile makes the last hold build them in one pass instead. */
std::optional<std::string> prepare_barber_kept_totals(DbState& state);

/* Marks the entries as made ahead (db/builds_ahead.hpp) from before their
** build starts, which comes after the visits': a statement read meanwhile
** waits for it rather than build them itself in one pass. */
MakingAhead making_barber_totals_ahead();

/* Drops the entries, the stale marks and the triggers. */
std::optional<std::string> forget_barber_kept_totals(sqlite3* db);

}  // namespace kavelo
