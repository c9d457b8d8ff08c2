/*
** sum_visits: totals over the visits, or over their service lines joined
** to their visits, grouped the way a page shows them (by barber, customer,
** status, ...), so that the figures of a long period cross the bridge as a
** few numbers instead of every visit of it.
**
**   sum_visits {query: {of, where?, group_by?, sums?, distinct?}}
**     -> [{"count": n, "distinct": [n, ..], "group": {name: value, ..}, "sums": [total, ..]}, ..]
**
** of is "visits" (each appointment once) or "lines" (each service line whose
** appointment is there, with that appointment's columns beside it). A name
** is "visit.COLUMN", a column of appointments, or, over lines only,
** "line.COLUMN", one of appointment_services. where: [{column, op, value}]
** on such names, as find_rows takes them. group_by: names. sums: each the
** name of a number column, or a list of them of which a row adds the first
** that holds a number (what a visit brought in: the pounds received, else
** its final amount). distinct: names whose different values each group
** counts. sums and distinct answer in the order asked.
**
** Invariants:
** - Every name is one of its table's own columns, read from the table
**   itself, and reaches the SQL only as a quoted identifier after its
**   table's alias; every value is a bound parameter. Anything else is
**   refused with a text that names it, and nothing runs.
** - Rows are added in the rowid order of what is counted (over lines, the
**   lines' own), one IEEE double addition per row starting from 0: what
**   the interface's rules give over get_all's rows, to the last bit, for
**   any values, as sum_rows does. A cell that is no number adds nothing.
** - Groups are told apart by their values as the answer writes them and
**   come in the order of their first row; distinct values are told apart
**   as the interface tells them apart (a number by its value, whatever its
**   storage class; a text by its bytes). Without group_by the answer is one
**   entry, also when no row matches; with it, no row gives [].
*/
#include "commands/visit_totals.hpp"

#include <cstring>
#include <unordered_set>

#include "commands/collection_values.hpp"
#include "commands/json_input.hpp"
#include "commands/query_terms.hpp"
#include "lib/json_text.hpp"

namespace kavelo {

using nlohmann::json;

namespace {

/* The tables a query names, by the prefix of its names. */
struct Tables {
  Table visit{"appointments", {}};
  Table line{"appointment_services", {}};
  bool over_lines = false;
};

/* A name's column; its declared type in *type when asked. */
Refusal name_of(const Tables& t, const json* name, const char* where, Column& out, std::string* type = nullptr) {
  if (!name || !name->is_string()) return std::string("Expected a column name in ") + where;
  out.name = name->get<std::string>();
  const std::size_t dot = out.name.find('.');
  const std::string prefix = out.name.substr(0, dot);
  const Table* table = prefix == "visit" ? &t.visit : prefix == "line" && t.over_lines ? &t.line : nullptr;
  if (dot == std::string::npos || !table)
    return std::string(t.over_lines ? "Expected visit.COLUMN or line.COLUMN" : "Expected visit.COLUMN") + " in " +
           where + ": " + out.name;
  const std::string column = out.name.substr(dot + 1);
  auto found = table->columns.find(column);
  if (found == table->columns.end()) return "No such column in " + table->name + ": " + column;
  out.sql = prefix + "." + quoted_identifier(column);
  if (type) *type = found->second;
  return std::nullopt;
}

/* The names of a list under key, checked. */
Refusal names_of(const Tables& t, const json& query, const char* key, std::vector<Column>& out) {
  const json* names;
  if (auto r = list_of(query, key, names)) return r;
  for (const json& name : *names) {
    Column column;
    if (auto r = name_of(t, &name, key, column)) return r;
    out.push_back(std::move(column));
  }
  return std::nullopt;
}

/* The sums: each one or more number columns, the first number of a row added. */
Refusal sums_of(const Tables& t, const json& query, std::vector<std::vector<Column>>& out) {
  const json* sums;
  if (auto r = list_of(query, "sums", sums)) return r;
  for (const json& sum : *sums) {
    const json one = json::array({sum});
    const json& names = sum.is_array() ? sum : one;
    if (names.empty()) return "Expected a column name in sums";
    std::vector<Column>& columns = out.emplace_back();
    for (const json& name : names) {
      Column column;
      std::string type;
      if (auto r = name_of(t, &name, "sums", column, &type)) return r;
      if (!is_number_type(type)) return "Not a number column: " + column.name;
      columns.push_back(std::move(column));
    }
  }
  return std::nullopt;
}

/* A cell as the interface tells values apart. */
std::string distinct_key(sqlite3_stmt* st, int column) {
  switch (sqlite3_column_type(st, column)) {
    case SQLITE_NULL:
      return "0";
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
      double d = sqlite3_column_double(st, column);
      if (d == 0) d = 0;  // -0 is 0
      std::string key(1 + sizeof d, 'n');
      std::memcpy(key.data() + 1, &d, sizeof d);
      return key;
    }
    default:
      return "t" + Statement::column_text(st, column);
  }
}

struct Group {
  std::string values;  // the group object as written
  std::vector<double> sums;
  std::vector<std::unordered_set<std::string>> seen;
  std::int64_t count = 0;
};

CommandResult sum_statement(sqlite3* db, const json& query, Tables& t) {
  if (auto r = only_keys(query, {"distinct", "group_by", "of", "sums", "where"}, "query")) return CommandResult::failure(*r);
  const json* of = member(query, "of");
  if (!of || (*of != "visits" && *of != "lines")) return CommandResult::failure("Expected \"visits\" or \"lines\": of");
  t.over_lines = *of == "lines";
  if (auto r = read_columns(db, t.visit)) return CommandResult::failure(*r);
  if (t.over_lines)
    if (auto r = read_columns(db, t.line)) return CommandResult::failure(*r);
  std::vector<std::vector<Column>> sums;
  std::vector<Column> distinct, group_by;
  if (auto r = sums_of(t, query, sums)) return CommandResult::failure(*r);
  if (auto r = names_of(t, query, "distinct", distinct)) return CommandResult::failure(*r);
  if (auto r = names_of(t, query, "group_by", group_by)) return CommandResult::failure(*r);

  // Columns 1.. hold the sums' cells, then the distinct ones, then the group's, named as asked.
  Sql sql{"SELECT 0", {}};
  for (const auto& sum : sums)
    for (const Column& c : sum) sql.text += ", " + c.sql;
  for (const Column& c : distinct) sql.text += ", " + c.sql;
  for (const Column& c : group_by) sql.text += ", " + c.sql + " AS " + quoted_identifier(c.name);
  sql.text += t.over_lines ? " FROM appointment_services AS line JOIN appointments AS visit ON visit.id = line.appointment_id"
                           : " FROM appointments AS visit";
  const ColumnOf column_of = [&t](const json* name, const char* where, Column& out) { return name_of(t, name, where, out); };
  if (auto r = add_where(query, column_of, sql)) return CommandResult::failure(*r);
  sql.text += t.over_lines ? " ORDER BY line.rowid" : " ORDER BY visit.rowid";

  Statement st(db, sql.text);
  if (!st.prepared() || !bind_params(st, sql.params)) return CommandResult::failure(st.error());
  int first_distinct = 1;
  for (const auto& sum : sums) first_distinct += static_cast<int>(sum.size());
  const int first_group = first_distinct + static_cast<int>(distinct.size());
  GroupsByValues<Group> groups(st.get(), first_group, !group_by.empty(), [&](std::string values) {
    return Group{std::move(values), std::vector<double>(sums.size(), 0.0),
                 std::vector<std::unordered_set<std::string>>(distinct.size()), 0};
  });
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    Group& g = groups.of_row();
    ++g.count;
    int cell = 1;
    for (std::size_t s = 0; s < sums.size(); ++s) {
      bool added = false;
      for (std::size_t k = 0; k < sums[s].size(); ++k, ++cell) {
        if (added) continue;
        const int type = sqlite3_column_type(st.get(), cell);
        if (type == SQLITE_INTEGER) g.sums[s] += static_cast<double>(sqlite3_column_int64(st.get(), cell));
        else if (type == SQLITE_FLOAT) g.sums[s] += sqlite3_column_double(st.get(), cell);
        added = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
      }
    }
    for (std::size_t d = 0; d < distinct.size(); ++d) g.seen[d].insert(distinct_key(st.get(), first_distinct + static_cast<int>(d)));
  }
  if (rc != SQLITE_DONE) return CommandResult::failure(st.error());

  std::string out = "[";
  for (const Group& g : groups.all()) {
    if (out.size() > 1) out += ',';
    out += "{\"count\":" + std::to_string(g.count) + ",\"distinct\":[";
    for (std::size_t d = 0; d < g.seen.size(); ++d) out += (d ? "," : "") + std::to_string(g.seen[d].size());
    out += "],\"group\":" + g.values + ",\"sums\":[";
    for (std::size_t s = 0; s < g.sums.size(); ++s) {
      if (s) out += ',';
      write_number(out, g.sums[s]);
    }
    out += "]}";
  }
  out += ']';
  return CommandResult::json_text(std::move(out));
}

CommandResult run_sum_visits(ArgReader& a) {
  DbState* db = a.db();
  const std::string* query = a.text("query");
  if (a.failed()) return CommandResult::failure(a.failure());
  return sum_visits(*db, *query);
}

}  // namespace

CommandResult sum_visits(DbState& db, const std::string& query) {
  auto g = db.lock();
  Parsed<json> parsed = parse_object(query);
  if (auto* e = std::get_if<std::string>(&parsed)) return CommandResult::failure(*e);
  Tables tables;
  return sum_statement(g.db(), std::get<json>(parsed), tables);
}

void add_visit_total_commands(CommandTable& t) {
  t.emplace("sum_visits", CommandEntry{CommandMode::sync, run_sum_visits});
}

}  // namespace kavelo
