/*
** The collection writes: insert_row, update_row and bulk_insert.
**
** Invariants: the host adds nothing to a row (no id, no time stamp); the
** columns written are exactly the keys of the object received, in
** ascending order, each a quoted identifier bound to its own numbered
** parameter. Each statement is prepared for its one execution, since rows
** of one bulk insert may differ in their keys. bulk_insert runs without a
** surrounding transaction: the rows before a failing element stay
** written, and a row that collides under OR IGNORE is passed over.
*/
#include "commands/collection_values.hpp"
#include "commands/collections.hpp"
#include "commands/json_input.hpp"
#include "db/change_journal.hpp"

namespace kavelo {

using nlohmann::json;

namespace {

/* Prepares, binds and runs one statement; the engine's message on failure. */
std::optional<CommandResult> execute(sqlite3* db, const std::string& sql,
                                     const std::vector<SqlValue>& params) {
  Statement st(db, sql);
  if (!st.prepared() || !bind_params(st, params) || !run_statement(st))
    return CommandResult::failure(st.error());
  return std::nullopt;
}

}  // namespace

std::optional<CommandResult> insert_object(sqlite3* db, const char* verb, const std::string& table,
                                           const json& row) {
  std::string sql = std::string(verb) + " INTO " + table + " (" + sql_columns(row) + ") VALUES (" +
                    sql_placeholders(row.size()) + ")";
  return execute(db, sql, row_params(row));
}

std::optional<std::string> insert_step(sqlite3* db, const std::string& table, const json& row) {
  if (auto fault = not_an_object(row)) return fault;
  if (auto failed = insert_object(db, "INSERT", table, row)) return failed->error();
  return std::nullopt;
}

std::optional<std::string> update_step(sqlite3* db, const std::string& table, const std::string& id,
                                       const json& changes, const json& increments) {
  if (auto fault = not_an_object(changes)) return fault;
  if (!increments.is_object()) return "Expected JSON object: increments";
  std::vector<SqlValue> params = row_params(changes);
  std::string sql = "UPDATE " + table + " SET " + sql_assignments(changes, ", ");
  for (const auto& [key, by] : increments.items()) {
    if (!by.is_number()) return "Expected a number to add: " + key;
    if (changes.contains(key)) return "Both set and added to: " + key;
    // Added to what the row holds now, a cell that is no number counting as 0.
    const std::string column = quoted_identifier(key);
    sql += std::string(params.empty() ? "" : ", ") + column + " = (CASE WHEN typeof(" + column +
           ") IN ('integer', 'real') THEN " + column + " ELSE 0 END) + ?" + std::to_string(params.size() + 1);
    params.push_back(json_to_sql(by));
  }
  params.emplace_back(id);
  sql += " WHERE id = ?" + std::to_string(params.size());
  if (auto failed = execute(db, sql, params)) return failed->error();
  return std::nullopt;
}

CommandResult insert_row(DbState& db, const std::string& collection, const std::string& text) {
  if (auto refused = check_collection(collection)) return *refused;
  auto g = db.lock();
  Parsed<json> row = read_json(text);
  if (auto* e = std::get_if<std::string>(&row)) return CommandResult::failure(*e);
  if (auto e = insert_step(g.db(), collection, std::get<json>(row))) return CommandResult::failure(*e);
  return CommandResult::nothing();
}

CommandResult update_row(DbState& db, const std::string& collection, const std::string& id,
                         const std::string& text) {
  if (auto refused = check_collection(collection)) return *refused;
  auto g = db.lock();
  Parsed<json> changes = read_json(text);
  if (auto* e = std::get_if<std::string>(&changes)) return CommandResult::failure(*e);
  if (auto e = update_step(g.db(), collection, id, std::get<json>(changes), json::object()))
    return CommandResult::failure(*e);
  return CommandResult::nothing();
}

CommandResult bulk_insert(DbState& db, const std::string& collection, const std::string& text) {
  if (auto refused = check_collection(collection)) return *refused;
  auto g = db.lock();
  Parsed<json> rows = parse_array(text);
  if (auto* e = std::get_if<std::string>(&rows)) return CommandResult::failure(*e);
  for (const json& row : std::get<json>(rows)) {
    if (auto fault = not_an_object(row)) return CommandResult::failure(*fault);
    if (auto failed = insert_object(g.db(), "INSERT OR IGNORE", collection, row)) return *failed;
  }
  bound_journal(g.db());
  return CommandResult::nothing();
}

}  // namespace kavelo
