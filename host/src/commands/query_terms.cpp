/*
** The shared parts of the read queries; see query_terms.hpp.
*/
#include "commands/query_terms.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "commands/collection_values.hpp"
#include "commands/json_input.hpp"

namespace kavelo {

using nlohmann::json;

Refusal read_columns(sqlite3* db, Table& table) {
  Statement st(db, "SELECT name, type FROM pragma_table_info(?1)");
  if (!st.prepared() || st.bind_text(1, table.name) != SQLITE_OK) return st.error();
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) table.columns.emplace(st.text(0), st.text(1));
  if (rc != SQLITE_DONE) return st.error();
  if (table.columns.empty()) return "no such table: " + table.name;
  return std::nullopt;
}

// The match is by substring and case-sensitive: "INTEGER" and "BIGINT" count as numbers, "NUMERIC"
// and "TEXT" do not.
bool is_number_type(const std::string& type) {
  return type.find("INT") != std::string::npos || type.find("REAL") != std::string::npos;
}

// The pointer leads into object and lives no longer than it. A key holding JSON null gives a
// pointer, not nullptr, so callers can tell it from an absent key.
const json* member(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

Refusal only_keys(const json& object, std::initializer_list<std::string_view> allowed, const std::string& where) {
  for (const auto& [key, value] : object.items())
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) return "Unknown key in " + where + ": " + key;
  return std::nullopt;
}

Refusal list_of(const json& query, const char* key, const json*& out) {
  // Static, because out may still point to it after the return.
  static const json empty = json::array();
  out = member(query, key);
  if (!out) out = &empty;
  if (!out->is_array()) return std::string("Expected a list: ") + key;
  return std::nullopt;
}

Refusal count_of(const json& query, const char* key, std::uint64_t max, std::optional<std::int64_t>& out) {
  const json* v = member(query, key);
  if (!v) return std::nullopt;
  // The JSON library stores only non-negative integer literals as unsigned, so -1, 5.0 and "5" are
  // all refused. A max within the int64 range keeps the cast below exact.
  if (!v->is_number_unsigned() || v->get<std::uint64_t>() > max)
    return "Expected a whole number from 0 to " + std::to_string(max) + ": " + key;
  out = static_cast<std::int64_t>(v->get<std::uint64_t>());
  return std::nullopt;
}

namespace {

bool is_scalar(const json& v) { return v.is_null() || v.is_boolean() || v.is_number() || v.is_string(); }

// Text is appended while the term is still being checked, so after a refusal sql holds a partial
// statement and must be dropped.
Refusal add_term(const json& term, const ColumnOf& column_of, Sql& sql) {
  if (!term.is_object()) return "Expected an object in where";
  if (auto r = only_keys(term, {"column", "op", "value"}, "where")) return r;
  Column column;
  if (auto r = column_of(member(term, "column"), "where", column)) return r;
  const json* op_value = member(term, "op");
  if (!op_value || !op_value->is_string()) return "Expected an operator in where";
  const std::string& op = op_value->get_ref<const std::string&>();
  const json* value = member(term, "value");
  sql.text += column.sql;
  if (op == "is_null" || op == "not_null") {
    // Even an explicit null counts as a value here.
    if (value) return "No value goes with " + op;
    sql.text += op == "is_null" ? " IS NULL" : " IS NOT NULL";
    return std::nullopt;
  }
  if (op == "in") {
    if (!value || !value->is_array() || value->size() > kMaxInValues)
      return "Expected a list of at most " + std::to_string(kMaxInValues) + " values for " + column.name;
    // With one parameter already bound, three values give " IN (?2, ?3, ?4)". An empty list gives
    // " IN ()", which SQLite accepts and which matches no row.
    sql.text += " IN (";
    for (std::size_t i = 0; i < value->size(); ++i) {
      if (!is_scalar((*value)[i])) return "Expected single values in the list for " + column.name;
      if (i) sql.text += ", ";
      sql.bind(json_to_sql((*value)[i]));
    }
    sql.text += ")";
    return std::nullopt;
  }
  // The operator is copied into the SQL text as it stands, so membership in this set is what keeps
  // other text out.
  static const std::set<std::string_view> comparisons = {"=", "!=", "<", "<=", ">", ">="};
  if (!comparisons.count(op)) return "Unknown operator: " + op;
  if (!value || !is_scalar(*value)) return "Expected a single value for " + column.name;
  sql.text += " " + op + " ";
  sql.bind(json_to_sql(*value));
  return std::nullopt;
}

}  // namespace

Refusal add_where(const json& query, const ColumnOf& column_of, Sql& sql) {
  const json* terms;
  if (auto r = list_of(query, "where", terms)) return r;
  for (std::size_t i = 0; i < terms->size(); ++i) {
    // Two terms come out as " WHERE "a" = ?1 AND "b" IS NULL" for columns quoted that way.
    sql.text += i ? " AND " : " WHERE ";
    if (auto r = add_term((*terms)[i], column_of, sql)) return r;
  }
  return std::nullopt;
}

CommandResult run_with_query(ArgReader& a, CommandResult (*answer)(sqlite3* db, const json& query)) {
  DbState* db = a.db();
  const std::string* query = a.text("query");
  if (a.failed()) return CommandResult::failure(a.failure());
  // Arguments are checked before the lock is taken; g then holds it until answer has returned, so
  // answer must not lock again.
  auto g = db->lock();
  Parsed<json> parsed = parse_object(*query);
  if (auto* e = std::get_if<std::string>(&parsed)) return CommandResult::failure(*e);
  return answer(g.db(), std::get<json>(parsed));
}

void write_number(std::string& out, double d) {
  char buf[64];
  // to_chars needs a finite number and writes no terminator; it returns the end of the digits,
  // which bounds the append.
  if (std::isfinite(d)) out.append(buf, nlohmann::detail::to_chars(buf, buf + sizeof buf, d));
  else out += "null";
}

}  // namespace kavelo
