/*
** prepare_kept_totals: the totals kept in the connection's TEMP schema,
** built ahead of their first read.
**
**   prepare_kept_totals {} -> null
**
** The cash's day totals, the visits' and their lines' totals, the barbers'
** statement figures by day, then the expenses' by month
** (db/cash_day_totals.hpp, db/visit_kept_totals.hpp,
** db/barber_kept_totals.hpp, db/expense_month_totals.hpp), each built unless
** it is there. A task, run off the command thread: each build reads its
** rows beside the commands (db/kept_stretches.hpp) and takes the database
** only a share of entries at a time, so that the commands that come
** meanwhile are not held up behind the whole history. One build at a
** time: side by side they slowed the sign-in and the pages meanwhile more
** than they gained.
*/
#include "commands/collections.hpp"
#include "db/barber_kept_totals.hpp"
#include "db/cash_day_totals.hpp"
#include "db/expense_month_totals.hpp"
#include "db/kept_totals.hpp"
#include "db/visit_kept_totals.hpp"

namespace kavelo {

CommandResult prepare_kept_totals(DbState& db) {
  // A long read that comes before a build makes what it needs in one pass: the cash's first, which the
  // dashboard reads at the sign-in; then the visits' (the reports and the summaries), the statements'
  // (which also need the visits'), and the expenses' last, which read in holds but make in one pass in
  // a fraction of a second.
  auto err = prepare_cash_day_totals(db);
  if (!err) err = prepare_visit_kept_totals(db);
  if (!err) err = prepare_barber_kept_totals(db);
  if (!err) err = prepare_expense_month_totals(db);
  return_freed_memory();
  return err ? CommandResult::failure(*err) : CommandResult::nothing();
}

}  // namespace kavelo
