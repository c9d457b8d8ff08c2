/*
** What the totals kept in the connection's TEMP schema share (the cash's by
** day, the visits' by customer and their lines' by day and barber): which
** amounts they add up, told alike in SQL for their triggers and in C++ for
** their builds, and how each finds its objects still there or drops them.
**
** A plain amount is a whole number of at most 2^40 either way. Plain
** amounts are summed as integers, exact in any order: while the magnitudes
** of a range stay under 2^52, their total is, to the last bit, what adding
** the rows one by one as doubles gives. Anything else (a fraction, a huge
** or a non-numeric cell) is only counted as odd, and a read over a range
** holding one adds the rows themselves.
**
** Totals kept by month answer any period from the months wholly inside it
** and the rows of the months at its bounds. A month is a day's first seven
** characters and holds every text that starts with them (or, shorter than
** that, the text alone); a day of another type is in no month.
*/
#pragma once

#include <cstdint>
#include <span>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <sqlite3.h>

#include "db/transaction.hpp"

namespace kavelo {

/* Below 2^53 every partial sum of whole numbers is exact as a double;
** half of it leaves room for the rounding of total() in the checks. */
inline constexpr double kKeptExactBound = 4503599627370496.0;  // 2^52

/* SQL over one cell: true when it is plain. */
std::string plain_sql(const std::string& cell);
/* SQL over one cell: its integer when it is plain, else 0. */
std::string whole_sql(const std::string& cell);

/* In C++ what plain_sql() says: the whole number of a plain cell. */
bool plain_amount(sqlite3_stmt* st, int column, std::int64_t& whole);
/* The same of a value worked out from cells. */
bool plain_number(double v, std::int64_t& whole);

/* Bounds of a day: each an operator ("<", "<=", "!=", ">=" or ">") and a day. */
using DayBounds = std::vector<std::pair<std::string, std::string>>;

/* SQL over a day: its month when it is a text, else x'' (no month). */
std::string month_sql(const std::string& day);

/* SQL over a month: true when it is one (a text) and every text of it
** passes every bound, the bounds' days bound as ?first, ?first+1, ... */
std::string inside_month_sql(const std::string& month, const DayBounds& bounds, int first);

/* The month of a day as an index on the days reads it: from its key to
** the first text after every one that starts with it, or the key alone
** when it is shorter than a month. */
struct MonthSpan {
  std::string key;
  std::optional<std::string> end;  // none: to the end
  bool alone;
};
std::variant<MonthSpan, std::string> month_span(sqlite3* db, const std::string& day);

/* SQL: " AND day ..." within the span, from parameter p on; and its binding. */
std::string span_sql(const std::string& day, const MonthSpan& span, int p);
bool bind_span(sqlite3_stmt* st, const MonthSpan& span, int p);

/* A kept total's TEMP objects: its tables and the triggers that keep them. */
struct KeptObjects {
  std::span<const char* const> tables;
  std::span<const char* const> triggers;
};

/* Whether the tables and every one of their triggers are there: a table of
** rows made anew (an upgrade, say) takes its triggers with it. */
std::variant<bool, std::string> kept_objects_present(sqlite3* db, const KeptObjects& objects);

/* The objects are there, or are dropped and built again by build in one
** transaction, so that no write falls between the fill and the triggers. */
std::optional<std::string> ensure_kept(sqlite3* db, const KeptObjects& objects, const SqlStep& build);

/* A build's maps go at its end: their pages go back to the system rather
** than stay in the arena of the thread that built for as long as the
** program runs. */
void return_freed_memory();

/* Drops the triggers, then the tables. */
std::optional<std::string> drop_kept_objects(sqlite3* db, const KeptObjects& objects);

}  // namespace kavelo
