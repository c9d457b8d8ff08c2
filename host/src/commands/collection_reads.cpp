/*
** The collection reads: get_all, get_by_id, query_rows and
** appointment_date_counts. They never write.
**
** Invariants: the collection name is tested before the lock is taken and
** before any argument is parsed. A read answers either all of its rows or
** the engine's message: a step that fails part-way never yields a partial
** list as success. No statement has an ORDER BY; rows come in the engine's
** order, each row object with its keys in ascending order.
*/
#include "commands/collection_values.hpp"
#include "commands/collections.hpp"
#include "commands/json_input.hpp"
#include "lib/json_text.hpp"

namespace kavelo {

using nlohmann::json;

namespace {

/* A settings row is found by key and answers its value alone. */
CommandResult setting_value(sqlite3* db, const std::string& key) {
  Statement st(db, "SELECT value FROM application_settings WHERE key = ?1");
  if (!st.prepared() || st.bind_text(1, key) != SQLITE_OK) return CommandResult::failure(st.error());
  int rc = st.step();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return CommandResult::failure(st.error());
  // A value that is no text (only a foreign tool could store one) counts as absent.
  if (rc == SQLITE_DONE || sqlite3_column_type(st.get(), 0) != SQLITE_TEXT)
    return CommandResult::json_text("null");
  return CommandResult::json_text(dump_json(st.text(0)));
}

}  // namespace

CommandResult get_all(DbState& db, const std::string& collection) {
  if (auto refused = check_collection(collection)) return *refused;
  auto g = db.lock();
  Statement st(g.db(), "SELECT * FROM " + collection);
  if (!st.prepared()) return CommandResult::failure(st.error());
  ListReserve reserve(g.db(), collection);
  return read_rows(st, &reserve);
}

CommandResult get_by_id(DbState& db, const std::string& collection, const std::string& id) {
  if (auto refused = check_collection(collection)) return *refused;
  auto g = db.lock();
  if (collection == "application_settings") return setting_value(g.db(), id);
  Statement st(g.db(), "SELECT * FROM " + collection + " WHERE id = ?1");
  if (!st.prepared() || st.bind_text(1, id) != SQLITE_OK) return CommandResult::failure(st.error());
  int rc = st.step();
  if (rc == SQLITE_DONE) return CommandResult::json_text("null");
  if (rc != SQLITE_ROW) return CommandResult::failure(st.error());
  std::string row;
  RowWriter(st.get()).row_to_json(row);
  return CommandResult::json_text(std::move(row));
}

CommandResult query_rows(DbState& db, const std::string& collection, const std::string& filter) {
  if (auto refused = check_collection(collection)) return *refused;
  auto g = db.lock();
  Parsed<json> parsed = parse_object(filter);
  if (auto* e = std::get_if<std::string>(&parsed)) return CommandResult::failure(*e);
  const json& object = std::get<json>(parsed);
  std::string sql = "SELECT * FROM " + collection;
  if (!object.empty()) sql += " WHERE " + sql_assignments(object, " AND ");
  Statement st(g.db(), sql);
  if (!st.prepared()) return CommandResult::failure(st.error());
  std::vector<SqlValue> params = row_params(object);
  if (!bind_params(st, params)) return CommandResult::failure(st.error());
  return read_rows(st);
}

CommandResult appointment_date_counts(DbState& db, const std::string& from, const std::string& to) {
  auto g = db.lock();
  Statement st(g.db(),
               "SELECT date, COUNT(*) FROM appointments WHERE date >= ?1 AND date <= ?2 GROUP BY date");
  if (!st.prepared() || st.bind_text(1, from) != SQLITE_OK || st.bind_text(2, to) != SQLITE_OK)
    return CommandResult::failure(st.error());
  json counts = json::object();
  int rc;
  while ((rc = st.step()) == SQLITE_ROW)
    counts[st.text(0)] = sqlite3_column_int64(st.get(), 1);
  if (rc != SQLITE_DONE) return CommandResult::failure(st.error());
  return CommandResult::json_text(dump_json(counts));
}

}  // namespace kavelo
