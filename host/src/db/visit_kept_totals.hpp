/*
** The visits' totals kept in the connection's TEMP schema, so that a
** summary over the whole history reads a few thousand entries instead of
** every visit and service line:
**   - visit_customer_totals: per status and customer, the visits and what
**     they brought in (the pounds received, else the final amount);
**   - line_day_totals: per visit status, visit date and line barber, the
**     service lines of the visits there and their prices and commissions;
**   - visit_month_totals: per status, month (a date's first seven
**     characters), walk-in flag and who did the work, the visits and what
**     they brought in;
**   - line_month_totals: per visit status, visit month and line service,
**     the lines and their prices and commissions;
**   - line_barber_month_totals: line_day_totals added up per status, month
**     and line barber, with the days whose entry holds lines, kept by
**     triggers on line_day_totals itself; made by the build ahead from the
**     days' entries it adds up, or else from line_day_totals at the first
**     read of a barber's lines: a barber's lines over years read a few
**     hundred entries.
** A period is answered from the months wholly inside it and the rows of
** the one or two months at its bounds, so any period costs about a month.
**
** Invariants:
** - Everything lives in the TEMP schema (the tables and the triggers on
**   main.appointments and main.appointment_services, and on
**   line_day_totals, that keep them): the
**   database file never changes. The triggers run inside the writing
**   statement's transaction, so a refused write leaves the totals as they
**   were; REPLACE reaches the delete triggers (the journal switches
**   recursive triggers on).
** - Each table is built ahead of its first read from start-up on
**   (prepare_visit_kept_totals, a stretch of rows at a time), or
**   else at the first read over at least half of the visits (a shorter
**   period reads its own rows faster); never when the database opens. It
**   is dropped with its triggers whenever the journal is paused or starts a
**   new epoch: such a read builds it again. Once built, it answers every
**   period it can.
** - Amounts are kept as db/kept_totals.hpp says. A read answers only when
**   every amount it covers is plain; over the customers' and the days'
**   totals, when every status, date, customer and barber it covers is text
**   (a customer or barber may also be null) and, over the customers', no
**   visit of the status lies outside the period (they have no dates; the
**   status and date index tells); over the months', when no visit of the
**   status has a date that is no text (its groups are told apart by their
**   values as written, whatever their type).
**   Otherwise it answers nothing, and the caller adds the rows themselves.
**   What it answers is, to the last bit, what adding them gives.
*/
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <sqlite3.h>

namespace kavelo {

class DbState;

/* The visits of one status whose date passes every bound: an operator
** ("<", "<=", "=", "!=", ">=" or ">") and a day. */
struct VisitPeriod {
  std::string status;
  std::vector<std::pair<std::string, std::string>> dates;
};

/* One group of an answer, its values as the rows write them. */
struct KeptGroup {
  std::string values;
  std::int64_t count = 0;
  std::int64_t days = 0;        // over lines: the different visit dates
  std::vector<double> sums;     // over lines: prices, commissions; over visits: what they brought in
};

/* nullopt when the kept totals cannot answer; the engine's message on failure. */
using KeptAnswer = std::variant<std::optional<std::vector<KeptGroup>>, std::string>;

/* The period's visits, in all or by customer (grouped under "visit.customer_id"). */
KeptAnswer kept_visit_totals(sqlite3* db, const VisitPeriod& period, bool by_customer);

/* The lines of the period's visits, in all or by barber (under "line.barber_id");
** only those of one line barber when barber names one (a text). */
KeptAnswer kept_line_totals(sqlite3* db, const VisitPeriod& period, bool by_barber,
                            const std::string* barber = nullptr);

/* How a read of the months' totals groups: in all, by visit.is_walk_in,
** by who did a visit's work (visit.actual_barber_id??visit.barber_id), or,
** over lines, by line.service_id. */
enum class MonthGroup { none, walk_in, worker, service };

/* The period's visits or lines from the months' totals. */
KeptAnswer kept_month_totals(sqlite3* db, const VisitPeriod& period, bool over_lines, MonthGroup group);

/* Builds every table, unless it is there, as db/kept_stretches.hpp
** says; a write to the visits or their lines meanwhile makes the last hold
** build the table in one pass instead. The engine's message on failure. */
std::optional<std::string> prepare_visit_kept_totals(DbState& state);

/* Drops every table and its triggers. The engine's message on failure. */
std::optional<std::string> forget_visit_kept_totals(sqlite3* db);

}  // namespace kavelo
