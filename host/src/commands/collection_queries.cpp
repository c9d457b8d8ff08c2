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
** - The expenses' pounds of a period, in all or by category, come from
**   the totals kept by month whenever they can answer exactly
**   (db/expense_month_totals.hpp), and from the rows otherwise: the answer
**   is the same, its groups in the same order.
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

#include "commands/collection_values.hpp"
#include "commands/collections.hpp"
#include "commands/json_input.hpp"
#include "commands/query_terms.hpp"
#include "db/expense_month_totals.hpp"
#include "lib/json_text.hpp"

namespace kavelo {

using nlohmann::json;

namespace {

/* A name of one of the table's own columns, as its quoted identifier. */
ColumnOf columns_in(const Table& table) {
  return [&table](const json* name, const char* where, Column& out) -> Refusal {
    if (!name || !name->is_string()) return std::string("Expected a column name in ") + where;
    out.name = name->get<std::string>();
    if (!table.columns.count(out.name)) return "No such column in " + table.name + ": " + out.name;
    out.sql = quoted_identifier(out.name);
    return std::nullopt;
  };
}

Refusal add_order(const json& query, const Table& table, Sql& sql) {
  const json* terms;
  if (auto r = list_of(query, "order", terms)) return r;
  sql.text += " ORDER BY ";
  for (const json& term : *terms) {
    if (!term.is_object()) return "Expected an object in order";
    if (auto r = only_keys(term, {"column", "descending"}, "order")) return r;
    Column column;
    if (auto r = columns_in(table)(member(term, "column"), "order", column)) return r;
    const json* descending = member(term, "descending");
    if (descending && !descending->is_boolean()) return "Expected true or false: descending";
    sql.text += column.sql + (descending && descending->get<bool>() ? " DESC, " : ", ");
  }
  sql.text += "rowid";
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
  const ColumnOf column_of = columns_in(table);
  for (const json& name : *names) {
    Column column;
    if (auto r = column_of(&name, key, column)) return r;
    if (numeric && !is_number_type(table.columns.at(column.name)))
      return "Not a number column in " + table.name + ": " + column.name;
    out.push_back(std::move(column.name));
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

struct Group {
  std::string values;  // the group object as written
  std::vector<double> sums;
  std::int64_t count = 0;
  std::int64_t first_rowid = INT64_MAX;
};

std::string groups_text(const std::vector<Group>& found, const std::vector<std::string>& summed) {
  std::string out = "[";
  for (const Group& g : found) {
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
  return out;
}

/* The bounds of a where list that names only the date, each with an
** operator of order or "!=" and a text. */
std::optional<DayBounds> date_bounds_of(const json& query) {
  static const std::set<std::string> ops = {"<", "<=", "!=", ">=", ">"};
  const json* terms;
  if (list_of(query, "where", terms)) return std::nullopt;
  DayBounds bounds;
  for (const json& term : *terms) {
    const json *column = member(term, "column"), *op = member(term, "op"), *value = member(term, "value");
    if (!column || *column != "date" || !op || !op->is_string() || !ops.count(op->get<std::string>()) || !value ||
        !value->is_string())
      return std::nullopt;
    bounds.emplace_back(op->get<std::string>(), value->get<std::string>());
  }
  return bounds;
}

/*
** Whether the where list's bounds on the date hold every day of the table's
** rows, read at the two ends of an index that starts with the date. That
** index would then find every row, one lookup each, and a sum sort them
** back into rowid order: reading the table in that order does neither. A
** day or a list of days is left to the index, and so is a term whose value
** is no text.
*/
bool bounds_hold_every_day(sqlite3* db, const json& query, const Table& table) {
  const json* terms;
  if (!table.columns.count("date") || list_of(query, "where", terms)) return false;
  std::string sql = "SELECT 1 FROM (SELECT (SELECT min(date) FROM " + table.name + ") AS first, (SELECT max(date) FROM " +
                    table.name + ") AS last) WHERE first IS NOT NULL";
  std::vector<std::string> days;
  for (const json& term : *terms) {
    const json *column = member(term, "column"), *op = member(term, "op"), *value = member(term, "value");
    if (!column || *column != "date" || !op || !op->is_string()) continue;
    const std::string& o = op->get_ref<const std::string&>();
    if (o == "is_null" || o == "not_null") continue;
    // A value that is no text compares by the column's affinity, which the checked column would not have.
    if (o == "=" || o == "in" || !value || !value->is_string()) return false;
    const bool lower = o == ">=" || o == ">", upper = o == "<=" || o == "<";
    if (!(lower || upper)) continue;
    days.push_back(value->get<std::string>());
    sql += std::string(lower ? " AND first " : " AND last ") + o + " ?" + std::to_string(days.size());
  }
  if (days.empty()) return false;
  Statement indexed(db, "SELECT 1 FROM pragma_index_list(?1) AS l, pragma_index_info(l.name) AS i"
                        " WHERE i.seqno = 0 AND i.name = 'date'");
  if (!indexed.prepared() || indexed.bind_text(1, table.name) != SQLITE_OK || indexed.step() != SQLITE_ROW) return false;
  Statement ends(db, sql);
  if (!ends.prepared()) return false;
  for (std::size_t i = 0; i < days.size(); ++i)
    if (ends.bind_text(static_cast<int>(i + 1), days[i]) != SQLITE_OK) return false;
  return ends.step() == SQLITE_ROW;
}

/* The expenses' pounds over a period, in all or by category, from the
** totals kept by month (db/expense_month_totals.hpp) when they can answer. */
std::optional<CommandResult> kept_sums(sqlite3* db, const json& query, const Table& table,
                                       const std::vector<std::string>& group_by, const std::vector<std::string>& summed) {
  if (table.name != "expenses" || summed != std::vector<std::string>{"amount_syp"} ||
      !(group_by.empty() || group_by == std::vector<std::string>{"category_id"}))
    return std::nullopt;
  std::optional<DayBounds> bounds = date_bounds_of(query);
  if (!bounds) return std::nullopt;
  ExpenseAnswer kept = kept_expense_totals(db, *bounds, !group_by.empty());
  if (auto* err = std::get_if<std::string>(&kept)) return CommandResult::failure(*err);
  const auto& groups = std::get<std::optional<std::vector<ExpenseGroup>>>(kept);
  if (!groups) return std::nullopt;
  std::vector<Group> found;
  for (const ExpenseGroup& g : *groups) found.push_back(Group{g.values, {g.amount_syp}, g.count});
  return CommandResult::json_text(groups_text(found, summed));
}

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
  ColumnOf column_of = columns_in(table);
  if (bounds_hold_every_day(db, query, table))
    column_of = [in_table = std::move(column_of)](const json* name, const char* where, Column& out) -> Refusal {
      Refusal r = in_table(name, where, out);
      if (!r && out.name == "date") out.sql = "+" + out.sql;  // checked, not searched
      return r;
    };
  if (auto r = add_where(query, column_of, sql)) return CommandResult::failure(*r);
  if (!counts_only) sql.text += " ORDER BY rowid";

  if (auto kept = kept_sums(db, query, table, group_by, summed)) return std::move(*kept);

  Statement st(db, sql.text);
  if (!st.prepared() || !bind_params(st, sql.params)) return CommandResult::failure(st.error());
  const int first_group = 1 + static_cast<int>(summed.size());
  GroupsByValues<Group> groups(st.get(), first_group, !group_by.empty(), [&](std::string values) {
    return Group{std::move(values), std::vector<double>(summed.size(), 0.0), 0};
  });
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    Group& g = groups.of_row();
    ++g.count;
    g.first_rowid = std::min<std::int64_t>(g.first_rowid, sqlite3_column_int64(st.get(), 0));
    for (int i = 1; i < first_group; ++i) {
      int type = sqlite3_column_type(st.get(), i);
      if (type == SQLITE_INTEGER) g.sums[i - 1] += static_cast<double>(sqlite3_column_int64(st.get(), i));
      else if (type == SQLITE_FLOAT) g.sums[i - 1] += sqlite3_column_double(st.get(), i);
    }
  }
  if (rc != SQLITE_DONE) return CommandResult::failure(st.error());
  std::vector<Group> found = groups.release();
  if (counts_only) {
    std::sort(found.begin(), found.end(), [](const Group& a, const Group& b) { return a.first_rowid < b.first_rowid; });
  }

  return CommandResult::json_text(groups_text(found, summed));
}

CommandResult find_statement(sqlite3* db, const json& query, const Table& table) {
  if (auto r = only_keys(query, {"limit", "offset", "order", "where"}, "query")) return CommandResult::failure(*r);
  Sql sql{"SELECT * FROM " + table.name, {}};
  if (auto r = add_where(query, columns_in(table), sql)) return CommandResult::failure(*r);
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
