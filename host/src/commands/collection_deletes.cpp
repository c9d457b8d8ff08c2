/*
** The collection deletes: delete_row, bulk_delete and clear_collection.
**
** Invariants: the host decides nothing about what may go; only the engine
** refuses, chiefly a row that another row still names (foreign keys are
** enforced and nothing cascades). bulk_delete removes all of its rows or
** none: one transaction from BEGIN to COMMIT, and on any failure the
** database lock's release rolls back whatever the transaction still holds.
** clear_collection refuses the two collections that carry the accounts and
** the settings.
*/
#include "commands/collection_values.hpp"
#include "commands/collections.hpp"
#include "commands/json_input.hpp"
#include "db/change_journal.hpp"

namespace kavelo {

std::optional<std::string> delete_step(sqlite3* db, const std::string& table, const std::string& id) {
  Statement st(db, "DELETE FROM " + table + " WHERE id = ?1");
  if (!st.prepared() || st.bind_text(1, id) != SQLITE_OK || !run_statement(st)) return st.error();
  return std::nullopt;
}

CommandResult delete_row(DbState& db, const std::string& collection, const std::string& id) {
  if (auto refused = check_collection(collection)) return *refused;
  auto g = db.lock();
  if (auto e = delete_step(g.db(), collection, id)) return CommandResult::failure(*e);
  return CommandResult::nothing();
}

CommandResult bulk_delete(DbState& db, const std::string& collection, const std::string& text) {
  if (auto refused = check_collection(collection)) return *refused;
  Parsed<std::vector<std::string>> parsed = parse_string_array(text);
  if (auto* e = std::get_if<std::string>(&parsed)) return CommandResult::failure(*e);
  const auto& ids = std::get<std::vector<std::string>>(parsed);
  if (ids.empty()) return CommandResult::nothing();

  auto g = db.lock();  // rolls back on release whatever is left uncommitted
  sqlite3* c = g.db();
  if (sqlite3_exec(c, "BEGIN DEFERRED", nullptr, nullptr, nullptr) != SQLITE_OK)
    return CommandResult::failure(engine_message(c));
  for (const std::string& id : ids)
    if (auto e = delete_step(c, collection, id)) return CommandResult::failure(*e);
  if (sqlite3_exec(c, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    return CommandResult::failure(engine_message(c));
  bound_journal(c);
  return CommandResult::nothing();
}

CommandResult clear_collection(DbState& db, const std::string& collection) {
  if (auto refused = check_collection(collection)) return *refused;
  if (collection == "users" || collection == "application_settings")
    return CommandResult::failure(
        "لا يمكن تفريغ هذه المجموعة جماعياً لأنها تحمل الحسابات. استخدم تصفير بيانات العمل بدلاً من ذلك.");
  auto g = db.lock();
  JournalPause pause(g.db());  // a whole table goes: readers read it again
  Statement st(g.db(), "DELETE FROM " + collection);
  if (!st.prepared() || !run_statement(st)) return CommandResult::failure(st.error());
  return CommandResult::nothing();
}

}  // namespace kavelo
