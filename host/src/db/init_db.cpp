/*
** init_db: the schema script, the column upgrades, the lookup indexes, the
** two one-time data upgrades and the walk-in customer, in that order, under
** one hold of the database lock.
**
** Invariants: no transaction spans the steps, so whatever ran before a
** failure stays in effect. A column upgrade's or a lookup index's failure
** is dropped; any other failure ends the command with the engine's message.
** A one-time upgrade runs whenever its marker row is missing, so calling
** init_db again is harmless: only the two repair statements among the
** upgrades find anything to do.
*/
#include <optional>
#include <string>

#include "db/change_journal.hpp"
#include "db/schema.hpp"
#include "db/statement.hpp"

namespace kavelo {
namespace {

/* Whether the marker row exists; a failing test counts as not done. */
bool marker_set(sqlite3* db, const std::string& key) {
  Statement st(db, "SELECT 1 FROM application_settings WHERE key = ?1");
  return st.prepared() && st.bind_text(1, key) == SQLITE_OK && st.step() == SQLITE_ROW;
}

/* Runs the upgrade once per marker; the engine's message on failure. */
std::optional<std::string> run_once(sqlite3* db, const std::string& marker, const char* sql) {
  if (marker_set(db, marker)) return std::nullopt;
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return engine_message(db);
  Statement mark(db,
                 "INSERT OR REPLACE INTO application_settings (key, value, updated_at) "
                 "VALUES (?1, 'done', datetime('now'))");
  if (!mark.prepared()) return mark.error();
  if (mark.bind_text(1, marker) != SQLITE_OK || !run_statement(mark)) return mark.error();
  return std::nullopt;
}

CommandResult run_init_db(ArgReader& a) {
  DbState* db = a.db();
  if (a.failed()) return CommandResult::failure(a.failure());
  return init_db(*db);
}

}  // namespace

CommandResult init_db(DbState& state) {
  auto g = state.lock();
  sqlite3* db = g.db();
  if (sqlite3_exec(db, SCHEMA_SQL, nullptr, nullptr, nullptr) != SQLITE_OK)
    return CommandResult::failure(engine_message(db));
  for (const char* upgrade : COLUMN_MIGRATIONS) sqlite3_exec(db, upgrade, nullptr, nullptr, nullptr);
  for (const char* index : LOOKUP_INDEXES) sqlite3_exec(db, index, nullptr, nullptr, nullptr);
  if (auto e = watch_collections(db)) return CommandResult::failure(*e);
  if (auto e = run_once(db, "mig_pay_model_and_v1",
                        "UPDATE barbers SET commission_rate = 0 "
                        "WHERE pay_model IN ('daily', 'monthly') AND commission_rate > 0"))
    return CommandResult::failure(*e);
  if (auto e = run_once(db, "mig_walkin_customer_v1", WALK_IN_INSERT_SQL))
    return CommandResult::failure(*e);
  return CommandResult::nothing();
}

void add_schema_commands(CommandTable& t) {
  t.emplace("init_db", CommandEntry{CommandMode::sync, run_init_db});
}

}  // namespace kavelo
