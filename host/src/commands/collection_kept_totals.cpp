/*
** prepare_kept_totals: the totals kept in the connection's TEMP schema,
** built ahead of their first read.
**
**   prepare_kept_totals {} -> null
**
** The cash's day totals, the expenses' by month, the visits' and their
** lines' totals, then the barbers' statement figures by day
** (db/cash_day_totals.hpp, db/expense_month_totals.hpp,
** db/visit_kept_totals.hpp, db/barber_kept_totals.hpp), each built unless
** it is there. A task, run off the command thread: each build reads its
** rows beside the commands (db/kept_stretches.hpp) and takes the database
** only a share of entries at a time, so that the commands that come
** meanwhile are not held up behind the whole history.
**
** The cash's (the dashboard reads them at the sign-in), then the
** expenses', beside the visits', what the reports and the summaries read;
** the statements' figures, which also need the visits', after them. The
** expenses' build reads under the lock, hold after hold, so it waits for
** the cash's: beside the visits' start it kept them from beginning their
** reads. More builds at once slowed the sign-in and the pages meanwhile
** more than they gained.
*/
#include <optional>
#include <string>
#include <thread>

#include "commands/collections.hpp"
#include "db/barber_kept_totals.hpp"
#include "db/cash_day_totals.hpp"
#include "db/expense_month_totals.hpp"
#include "db/kept_totals.hpp"
#include "db/visit_kept_totals.hpp"

namespace kavelo {

CommandResult prepare_kept_totals(DbState& db) {
  const MakingAhead barbers = making_barber_totals_ahead();
  std::optional<std::string> cash, expenses, visits;
  {
    std::jthread cash_build([&] {
      cash = prepare_cash_day_totals(db);
      expenses = prepare_expense_month_totals(db);
    });
    visits = prepare_visit_kept_totals(db);
  }  // both end here
  std::optional<std::string> err = cash ? cash : expenses ? expenses : visits;
  if (!err) err = prepare_barber_kept_totals(db);
  return_freed_memory();
  return err ? CommandResult::failure(*err) : CommandResult::nothing();
}

}  // namespace kavelo
