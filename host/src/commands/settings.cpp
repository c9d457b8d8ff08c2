/*
** get_setting and set_setting: one text value per key.
**
** Invariants: any key text is accepted and compared exactly; the host gives
** a value no meaning. get_setting never fails: whatever goes wrong while
** reading answers null, as an absent key does. set_setting leaves exactly
** one row per key, stamped with the engine's current UTC time.
*/
#include "commands/settings.hpp"

#include "db/statement.hpp"
#include "lib/json_text.hpp"

namespace kavelo {

namespace {

CommandResult run_get_setting(ArgReader& a) {
  DbState* db = a.db();
  const std::string* key = a.text("key");
  if (a.failed()) return CommandResult::failure(a.failure());
  return get_setting(*db, *key);
}

CommandResult run_set_setting(ArgReader& a) {
  DbState* db = a.db();
  const std::string* key = a.text("key");
  const std::string* value = a.text("value");
  if (a.failed()) return CommandResult::failure(a.failure());
  return set_setting(*db, *key, *value);
}

}  // namespace

CommandResult get_setting(DbState& db, const std::string& key) {
  auto g = db.lock();
  Statement st(g.db(), "SELECT value FROM application_settings WHERE key = ?1");
  if (st.prepared() && st.bind_text(1, key) == SQLITE_OK && st.step() == SQLITE_ROW &&
      sqlite3_column_type(st.get(), 0) == SQLITE_TEXT)
    return CommandResult::json_text(dump_json(st.text(0)));
  return CommandResult::json_text("null");
}

CommandResult set_setting(DbState& db, const std::string& key, const std::string& value) {
  auto g = db.lock();
  Statement st(g.db(),
               "INSERT OR REPLACE INTO application_settings (key, value, updated_at) "
               "VALUES (?1, ?2, datetime('now'))");
  if (!st.prepared() || st.bind_text(1, key) != SQLITE_OK || st.bind_text(2, value) != SQLITE_OK ||
      !run_statement(st))
    return CommandResult::failure(st.error());
  return CommandResult::nothing();
}

void add_settings_commands(CommandTable& t) {
  t.emplace("get_setting", CommandEntry{CommandMode::sync, run_get_setting});
  t.emplace("set_setting", CommandEntry{CommandMode::sync, run_set_setting});
}

}  // namespace kavelo
