/*
 * Temp triggers on the journaled tables append a collection name and a rowid to change_journal for
 * every row written, while the single row of change_epoch says which epoch is running and up to
 * which seq entries are gone. open_journal has to come first, because journal_state fails without
 * that row, and start_epoch and bound_journal both begin by calling it. watch_collections then
 * adds missing triggers. JournalPause takes the triggers away for wholesale work and puts them
 * back under a new epoch.
 */
#include "db/change_journal.hpp"

#include <set>
#include <variant>

#include "commands/collection_values.hpp"
#include "db/barber_kept_totals.hpp"
#include "db/cash_day_totals.hpp"
#include "db/expense_month_totals.hpp"
#include "db/visit_kept_totals.hpp"
#include "db/statement.hpp"
#include "db/transaction.hpp"

namespace kavelo {

bool is_journaled(std::string_view collection) {
  return collection != "application_settings" && !check_collection(std::string(collection));
}

namespace {

constexpr std::string_view kTriggerKinds[] = {"insert", "update", "delete"};

std::string trigger_name(std::string_view table, std::string_view kind) {
  return "journal_" + std::string(table) + "_" + std::string(kind);
}

/* Names in one schema's catalogue of one type. */
std::set<std::string> catalogue(sqlite3* db, const char* schema, const std::string& type) {
  std::set<std::string> names;
  Statement st(db, std::string("SELECT name FROM ") + schema + ".sqlite_master WHERE type = ?1");
  // A failed lookup gives an empty set. Without table names no trigger is installed; without
  // trigger names every table looks incomplete, and IF NOT EXISTS then keeps the triggers that are
  // there.
  if (!st.prepared() || st.bind_text(1, type) != SQLITE_OK) return names;
  while (st.step() == SQLITE_ROW) names.insert(st.text(0));
  return names;
}

/* The three triggers of one table. Table names come from the whitelist
** only, and the entry names its collection by the same literal. */
std::string trigger_sql(std::string_view table) {
  const std::string t(table);
  const std::string entry = "INSERT INTO change_journal (collection, row) ";
  // An update that changes the rowid writes two entries: moving row 5 to 9 records 9 and then 5,
  // so a reader learns that 5 is gone as well.
  return "CREATE TEMP TRIGGER IF NOT EXISTS " + trigger_name(t, "insert") + " AFTER INSERT ON main." + t +
         " BEGIN " + entry + "VALUES ('" + t + "', NEW.rowid); END;" +
         "CREATE TEMP TRIGGER IF NOT EXISTS " + trigger_name(t, "update") + " AFTER UPDATE ON main." + t +
         " BEGIN " + entry + "VALUES ('" + t + "', NEW.rowid); " + entry + "SELECT '" + t +
         "', OLD.rowid WHERE OLD.rowid <> NEW.rowid; END;" +
         "CREATE TEMP TRIGGER IF NOT EXISTS " + trigger_name(t, "delete") + " AFTER DELETE ON main." + t +
         " BEGIN " + entry + "VALUES ('" + t + "', OLD.rowid); END;";
}

/* Adds the triggers each journaled table lacks; whether any were added. */
std::variant<bool, std::string> install_triggers(sqlite3* db) {
  const std::set<std::string> tables = catalogue(db, "main", std::string("table"));
  const std::set<std::string> triggers = catalogue(db, "temp", std::string("trigger"));
  bool added = false;
  for (std::string_view name : ALLOWED_COLLECTIONS) {
    if (!is_journaled(name) || !tables.contains(std::string(name))) continue;
    // One missing trigger is enough to run the SQL for all three.
    bool complete = true;
    for (std::string_view kind : kTriggerKinds) complete = complete && triggers.contains(trigger_name(name, kind));
    if (complete) continue;
    if (auto err = exec_sql(db, trigger_sql(name))) return *err;
    added = true;
  }
  return added;
}

}  // namespace

// Masking random() with 2^40 - 1 and adding 1 gives a first epoch from 1 to 2^40, even when
// random() is negative. A second call finds the row there and keeps its epoch.
std::optional<std::string> open_journal(sqlite3* db) {
  // A row that REPLACE pushes out must fire the delete trigger too.
  return exec_sql(db,
              "PRAGMA recursive_triggers = ON;"
              "CREATE TEMP TABLE IF NOT EXISTS change_journal ("
              " seq INTEGER PRIMARY KEY AUTOINCREMENT, collection TEXT NOT NULL, row INTEGER NOT NULL);"
              "CREATE TEMP TABLE IF NOT EXISTS change_epoch (epoch INTEGER NOT NULL, dropped_through INTEGER NOT NULL);"
              "INSERT INTO change_epoch (epoch, dropped_through)"
              " SELECT 1 + (random() & 1099511627775), 0 WHERE NOT EXISTS (SELECT 1 FROM change_epoch);");
}

std::optional<std::string> watch_collections(sqlite3* db) {
  auto installed = install_triggers(db);
  if (auto* err = std::get_if<std::string>(&installed)) return *err;
  return std::get<bool>(installed) ? start_epoch(db) : std::nullopt;
}

std::optional<std::string> start_epoch(sqlite3* db) {
  // What was derived from the rows is derived again at its next read.
  std::optional<std::string> forgot = forget_cash_day_totals(db);
  // Each forget runs even when one before it failed. The first error is kept and returned only
  // after the epoch has moved on.
  if (auto visits = forget_visit_kept_totals(db); !forgot) forgot = visits;
  if (auto barbers = forget_barber_kept_totals(db); !forgot) forgot = barbers;
  if (auto expenses = forget_expense_month_totals(db); !forgot) forgot = expenses;
  std::string error;
  auto state = journal_state(db, error);
  if (!state) return error;
  // The seq numbers run on across epochs. With 250 as the last seq, dropped_through becomes 250,
  // the emptied journal still stands at 250, and AUTOINCREMENT gives the next entry 251.
  auto err = exec_sql(db, "UPDATE change_epoch SET epoch = epoch + 1, dropped_through = " +
                              std::to_string(state->now.seq) + "; DELETE FROM change_journal;");
  return err ? err : forgot;
}

std::optional<std::string> bound_journal(sqlite3* db) {
  std::string error;
  auto state = journal_state(db, error);
  if (!state) return error;
  // At seq 250,000 this is 150,000, so entries up to there go and 100,000 stay. Up to seq 100,000
  // it is zero or less, and nothing is dropped.
  const std::int64_t keep_after = state->now.seq - kJournalLimit;
  if (keep_after <= state->dropped_through) return std::nullopt;
  const std::string through = std::to_string(keep_after);
  return exec_sql(db, "DELETE FROM change_journal WHERE seq <= " + through +
                      "; UPDATE change_epoch SET dropped_through = " + through + ";");
}

std::optional<JournalState> journal_state(sqlite3* db, std::string& error) {
  // The outer max() takes two values and is null when either is, hence the coalesce for an empty
  // journal.
  Statement st(db,
               "SELECT epoch, dropped_through, max(dropped_through, "
               "coalesce((SELECT max(seq) FROM change_journal), 0)) FROM change_epoch");
  if (!st.prepared() || st.step() != SQLITE_ROW) {
    error = st.error();
    return std::nullopt;
  }
  JournalState s;
  s.now.epoch = sqlite3_column_int64(st.get(), 0);
  s.dropped_through = sqlite3_column_int64(st.get(), 1);
  s.now.seq = sqlite3_column_int64(st.get(), 2);
  return s;
}

JournalPause::JournalPause(sqlite3* db) : db_(db) {
  std::string drops;
  for (std::string_view name : ALLOWED_COLLECTIONS)
    for (std::string_view kind : kTriggerKinds) drops += "DROP TRIGGER IF EXISTS temp." + trigger_name(name, kind) + ";";
  exec_sql(db_, drops);
  forget_cash_day_totals(db_);  // nor the totals kept of them
  forget_visit_kept_totals(db_);
  forget_barber_kept_totals(db_);
  forget_expense_month_totals(db_);
}

JournalPause::~JournalPause() {
  // The rollback comes before the triggers and the new epoch: inside the open transaction both
  // would be undone with it.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  // No reader can trust what it held before the replacement.
  install_triggers(db_);
  start_epoch(db_);
}

}  // namespace kavelo
