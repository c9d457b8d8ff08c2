/*
** find_rows and sum_rows: the reads by period and by key, so that a page
** reads the rows and the totals it shows instead of whole collections.
**
**   find_rows {collection, query: {where?, order?, limit?, offset?}}
**     -> the rows, each written exactly as get_all writes it.
**   sum_rows {collection, query: {where?, group_by?, sums?}}
**     -> [{"count": n, "group": {column: value, ..}, "sums": {column: total, ..}}, ..]
**
** where: [{column, op, value}], every term must hold; op is one of = != <
** <= > >= (value one scalar), in (value a list of at most 1000 scalars),
** is_null and not_null (no value). order: [{column, descending?}]. limit a
** whole number from 0 to 10000, offset one from 0; no limit means every
** matching row. group_by and sums: lists of column names.
**
** Invariants:
** - The collection passes check_collection before the lock is taken and
**   before the query is read. Every column a query names is one of the
**   table's own columns (read from the table itself), written as a quoted
**   identifier; every value, the limit and the offset are bound
**   parameters. Anything else in a query is refused with a text that names
**   it, and nothing runs.
** - Rows come in the order asked, ties (and an empty order) in rowid order,
**   the order get_all answers in, so the pages of a list never overlap.
** - sum_rows adds in rowid order, one IEEE double addition per row starting
**   from 0, which is exactly what the interface's `sum + row[column]` gives
**   over get_all's rows, to the last bit, for any values. A cell that is
**   no number (NULL) adds nothing; only INTEGER and REAL columns can be
**   summed. The pound amounts (amount_syp, final_amount, ...) are whole
**   numbers, as the interface rounds them half up before it stores them, so
**   their totals are exact and independent of the order while they stay
**   below 2^53; the foreign amounts (amount in dollars, say) are fractions,
**   and only the order above gives the interface's very total. SQLite's
**   own SUM() is not used: its order over an index or a GROUP BY is the
**   engine's, and newer versions compensate the rounding.
** - Groups are told apart by their values as the answer writes them, and
**   come in the order of their first row. Without group_by the answer is
**   one entry, also when no row matches; with it, no row gives [].
** - A query without sums only counts, which no order changes: its rows are
**   read in whatever order the engine likes (an index holding the grouped
**   columns covers the read, so counting the visits of every customer
**   never reads the visits themselves), and the groups are put in the
**   order of their first row by its rowid.
*/
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>

#include "commands/collection_values.hpp"
#include "commands/collections.hpp"
#include "commands/json_input.hpp"
#include "lib/json_text.hpp"

namespace kavelo {

using nlohmann::json;

namespace {

constexpr std::size_t kMaxInValues = 1000;
constexpr std::uint64_t kMaxLimit = 10000;

/* A refusal of the query, or nothing. */
using Refusal = std::optional<std::string>;

/* The table a query reads: its name and its columns with their declared types. */
struct Table {
  const std::string& name;
  std::map<std::string, std::string> columns;
};

Refusal read_columns(sqlite3* db, Table& table) {
  Statement st(db, "SELECT name, type FROM pragma_table_info(?1)");
  if (!st.prepared() || st.bind_text(1, table.name) != SQLITE_OK) return st.error();
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) table.columns.emplace(st.text(0), st.text(1));
  if (rc != SQLITE_DONE) return st.error();
  if (table.columns.empty()) return "no such table: " + table.name;
  return std::nullopt;
}

/* The statement's text and its parameters, ?1 .. ?n in order. */
struct Sql {
  std::string text;
  std::vector<SqlValue> params;

  void bind(SqlValue v) {
    params.push_back(std::move(v));
    text += "?" + std::to_string(params.size());
  }
};

const json* member(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

Refusal only_keys(const json& object, std::initializer_list<std::string_view> allowed, const std::string& where) {
  for (const auto& [key, value] : object.items())
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) return "Unknown key in " + where + ": " + key;
  return std::nullopt;
}

/* The list under key, or an empty list when the key is absent. */
Refusal list_of(const json& query, const char* key, const json*& out) {
  static const json empty = json::array();
  out = member(query, key);
  if (!out) out = &empty;
  if (!out->is_array()) return std::string("Expected a list: ") + key;
  return std::nullopt;
}

Refusal column_of(const json* name, const Table& table, const char* where, std::string& out) {
  if (!name || !name->is_string()) return std::string("Expected a column name in ") + where;
  out = name->get<std::string>();
  if (!table.columns.count(out)) return "No such column in " + table.name + ": " + out;
  return std::nullopt;
}

bool is_scalar(const json& v) { return v.is_null() || v.is_boolean() || v.is_number() || v.is_string(); }

Refusal add_term(const json& term, const Table& table, Sql& sql) {
  if (!term.is_object()) return "Expected an object in where";
  if (auto r = only_keys(term, {"column", "op", "value"}, "where")) return r;
  std::string column;
  if (auto r = column_of(member(term, "column"), table, "where", column)) return r;
  const json* op_value = member(term, "op");
  if (!op_value || !op_value->is_string()) return "Expected an operator in where";
  const std::string& op = op_value->get_ref<const std::string&>();
  const json* value = member(term, "value");
  sql.text += quoted_identifier(column);
  if (op == "is_null" || op == "not_null") {
    if (value) return "No value goes with " + op;
    sql.text += op == "is_null" ? " IS NULL" : " IS NOT NULL";
    return std::nullopt;
  }
  if (op == "in") {
    if (!value || !value->is_array() || value->size() > kMaxInValues)
      return "Expected a list of at most " + std::to_string(kMaxInValues) + " values for " + column;
    sql.text += " IN (";
    for (std::size_t i = 0; i < value->size(); ++i) {
      if (!is_scalar((*value)[i])) return "Expected single values in the list for " + column;
      if (i) sql.text += ", ";
      sql.bind(json_to_sql((*value)[i]));
    }
    sql.text += ")";
    return std::nullopt;
  }
  static const std::set<std::string_view> comparisons = {"=", "!=", "<", "<=", ">", ">="};
  if (!comparisons.count(op)) return "Unknown operator: " + op;
  if (!value || !is_scalar(*value)) return "Expected a single value for " + column;
  sql.text += " " + op + " ";
  sql.bind(json_to_sql(*value));
  return std::nullopt;
}

Refusal add_where(const json& query, const Table& table, Sql& sql) {
  const json* terms;
  if (auto r = list_of(query, "where", terms)) return r;
  for (std::size_t i = 0; i < terms->size(); ++i) {
    sql.text += i ? " AND " : " WHERE ";
    if (auto r = add_term((*terms)[i], table, sql)) return r;
  }
  return std::nullopt;
}

Refusal add_order(const json& query, const Table& table, Sql& sql) {
  const json* terms;
  if (auto r = list_of(query, "order", terms)) return r;
  sql.text += " ORDER BY ";
  for (const json& term : *terms) {
    if (!term.is_object()) return "Expected an object in order";
    if (auto r = only_keys(term, {"column", "descending"}, "order")) return r;
    std::string column;
    if (auto r = column_of(member(term, "column"), table, "order", column)) return r;
    const json* descending = member(term, "descending");
    if (descending && !descending->is_boolean()) return "Expected true or false: descending";
    sql.text += quoted_identifier(column) + (descending && descending->get<bool>() ? " DESC, " : ", ");
  }
  sql.text += "rowid";
  return std::nullopt;
}

/* A whole number from 0 to max under key, when the key is there. */
Refusal count_of(const json& query, const char* key, std::uint64_t max, std::optional<std::int64_t>& out) {
  const json* v = member(query, key);
  if (!v) return std::nullopt;
  if (!v->is_number_unsigned() || v->get<std::uint64_t>() > max)
    return "Expected a whole number from 0 to " + std::to_string(max) + ": " + key;
  out = static_cast<std::int64_t>(v->get<std::uint64_t>());
  return std::nullopt;
}

Refusal add_window(const json& query, Sql& sql) {
  std::optional<std::int64_t> limit, offset;
  if (auto r = count_of(query, "limit", kMaxLimit, limit)) return r;
  if (auto r = count_of(query, "offset", static_cast<std::uint64_t>(INT64_MAX), offset)) return r;
  if (limit || offset) {
    sql.text += " LIMIT ";
    sql.bind(limit.value_or(-1));
  }
  if (offset) {
    sql.text += " OFFSET ";
    sql.bind(*offset);
  }
  return std::nullopt;
}

/* The column names of a list, checked; the sums only numeric columns. */
Refusal columns_of(const json& query, const char* key, const Table& table, bool numeric,
                   std::vector<std::string>& out) {
  const json* names;
  if (auto r = list_of(query, key, names)) return r;
  for (const json& name : *names) {
    std::string column;
    if (auto r = column_of(&name, table, key, column)) return r;
    const std::string& type = table.columns.at(column);
    if (numeric && type.find("INT") == std::string::npos && type.find("REAL") == std::string::npos)
      return "Not a number column in " + table.name + ": " + column;
    out.push_back(std::move(column));
  }
  return std::nullopt;
}

/* Reads the query under the lock: its object, the table's columns, then
** what the command builds from them. */
template <class Build>
CommandResult with_query(DbState& state, const std::string& collection, const std::string& query, Build build) {
  if (auto refused = check_collection(collection)) return *refused;
  auto g = state.lock();
  Parsed<json> parsed = parse_object(query);
  if (auto* e = std::get_if<std::string>(&parsed)) return CommandResult::failure(*e);
  Table table{collection, {}};
  if (auto r = read_columns(g.db(), table)) return CommandResult::failure(*r);
  return build(g.db(), std::get<json>(parsed), table);
}

void write_number(std::string& out, double d) {
  char buf[64];
  // The form the rows use, so that a whole 250 reads 250.0.
  if (std::isfinite(d)) out.append(buf, nlohmann::detail::to_chars(buf, buf + sizeof buf, d));
  else out += "null";
}

struct Group {
  std::string values;  // the group object as written
  std::vector<double> sums;
  std::int64_t count = 0;
  std::int64_t first_rowid = INT64_MAX;
};

CommandResult sum_statement(sqlite3* db, const json& query, const Table& table) {
  if (auto r = only_keys(query, {"group_by", "sums", "where"}, "query")) return CommandResult::failure(*r);
  std::vector<std::string> group_by, summed;
  if (auto r = columns_of(query, "group_by", table, false, group_by)) return CommandResult::failure(*r);
  if (auto r = columns_of(query, "sums", table, true, summed)) return CommandResult::failure(*r);
  // Ascending and once each, as the keys of the answer's sums object.
  std::set<std::string> sorted(summed.begin(), summed.end());
  summed.assign(sorted.begin(), sorted.end());

  const bool counts_only = summed.empty();
  Sql sql{"SELECT rowid", {}};
  for (const auto& c : summed) sql.text += ", " + quoted_identifier(c);
  for (const auto& c : group_by) sql.text += ", " + quoted_identifier(c);
  sql.text += " FROM " + table.name;
  if (auto r = add_where(query, table, sql)) return CommandResult::failure(*r);
  if (!counts_only) sql.text += " ORDER BY rowid";

  Statement st(db, sql.text);
  if (!st.prepared() || !bind_params(st, sql.params)) return CommandResult::failure(st.error());
  const int first_group = 1 + static_cast<int>(summed.size());
  RowWriter group_writer(st.get(), first_group);
  std::vector<Group> groups;
  std::unordered_map<std::string, std::size_t> found;
  if (group_by.empty()) groups.push_back({"{}", std::vector<double>(summed.size(), 0.0), 0});
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    std::size_t at = 0;
    if (!group_by.empty()) {
      std::string values;
      group_writer.row_to_json(values);
      auto [it, fresh] = found.try_emplace(values, groups.size());
      if (fresh) groups.push_back({std::move(values), std::vector<double>(summed.size(), 0.0), 0});
      at = it->second;
    }
    Group& g = groups[at];
    ++g.count;
    g.first_rowid = std::min<std::int64_t>(g.first_rowid, sqlite3_column_int64(st.get(), 0));
    for (int i = 1; i < first_group; ++i) {
      int type = sqlite3_column_type(st.get(), i);
      if (type == SQLITE_INTEGER) g.sums[i - 1] += static_cast<double>(sqlite3_column_int64(st.get(), i));
      else if (type == SQLITE_FLOAT) g.sums[i - 1] += sqlite3_column_double(st.get(), i);
    }
  }
  if (rc != SQLITE_DONE) return CommandResult::failure(st.error());
  if (counts_only) {
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.first_rowid < b.first_rowid; });
  }

  std::string out = "[";
  for (const Group& g : groups) {
    if (out.size() > 1) out += ',';
    out += "{\"count\":" + std::to_string(g.count) + ",\"group\":" + g.values + ",\"sums\":{";
    for (std::size_t i = 0; i < summed.size(); ++i) {
      if (i) out += ',';
      out += dump_json(summed[i]) + ":";
      write_number(out, g.sums[i]);
    }
    out += "}}";
  }
  out += ']';
  return CommandResult::json_text(std::move(out));
}

CommandResult find_statement(sqlite3* db, const json& query, const Table& table) {
  if (auto r = only_keys(query, {"limit", "offset", "order", "where"}, "query")) return CommandResult::failure(*r);
  Sql sql{"SELECT * FROM " + table.name, {}};
  if (auto r = add_where(query, table, sql)) return CommandResult::failure(*r);
  if (auto r = add_order(query, table, sql)) return CommandResult::failure(*r);
  if (auto r = add_window(query, sql)) return CommandResult::failure(*r);
  Statement st(db, sql.text);
  if (!st.prepared() || !bind_params(st, sql.params)) return CommandResult::failure(st.error());
  return read_rows(st);
}

}  // namespace

CommandResult find_rows(DbState& db, const std::string& collection, const std::string& query) {
  return with_query(db, collection, query, find_statement);
}

CommandResult sum_rows(DbState& db, const std::string& collection, const std::string& query) {
  return with_query(db, collection, query, sum_statement);
}

}  // namespace kavelo
