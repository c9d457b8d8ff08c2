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
** on such names, as find_rows takes them. group_by: each a name, or a list
** of them of which a row is grouped by the first that is not null (who did
** a visit's work: the barber who took over, else the one booked), answered
** under the names joined by "??". sums: each the
** name of a number column, or a list of them of which a row adds the first
** that holds a number (what a visit brought in: the pounds received, else
** its final amount). distinct: names whose different values each group
** counts. sums and distinct answer in the order asked.
**
**   rank_customers {query: {where?, except?, offset?, limit?}}
**     -> {"count": n, "excepted": [group, ..], "ranked": [group, ..]}
**
** The stored customers with a visit among those the where terms keep (as
** sum_visits takes them over visits), by what those visits brought in,
** best first: each a group of sum_visits by "visit.customer_id" summing
** what a visit brought in. Those whose id except names are left out of the
** ranking and answered beside it, in the order named (a customer with no
** visits as a count of 0).
** count is how many are ranked; ranked the window of them that offset and
** limit (as find_rows takes them) give. The customers' summary over twenty
** years so crosses the bridge as the rows on screen, not every customer.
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
**   come in no set order: callers find them by their values. Distinct
**   values are told apart as the interface tells them apart (a number by
**   its value, whatever its storage class; a text by its bytes). Without
**   group_by the answer is one entry, also when no row matches; with it,
**   no row gives [].
** - Customers who brought in the same come in their stored (rowid) order,
**   the order get_all answers them in; a total that is no finite number
**   ranks as 0, as the interface reads it.
** - A period of one status, over the visits in all, by customer, by
**   walk-in or by who did the work (what they brought in) or over their
**   lines in all, by barber or by service (prices, commissions, visit
**   days by barber), is answered from the totals kept in the TEMP schema
**   (db/visit_kept_totals.hpp) whenever they can answer exactly, and from
**   the rows otherwise: the answer is the same.
*/
#include "commands/visit_totals.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <unordered_set>

#include "commands/collection_values.hpp"
#include "commands/json_input.hpp"
#include "commands/query_terms.hpp"
#include "db/builds_ahead.hpp"
#include "db/visit_kept_totals.hpp"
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

/* The groups' names: each one or more columns, a row grouped by the first not null. */
Refusal group_names_of(const Tables& t, const json& query, std::vector<Column>& out) {
  const json* names;
  if (auto r = list_of(query, "group_by", names)) return r;
  for (const json& entry : *names) {
    const json one = json::array({entry});
    const json& firsts = entry.is_array() ? entry : one;
    if (firsts.empty()) return "Expected a column name in group_by";
    Column group;
    for (const json& name : firsts) {
      Column column;
      if (auto r = name_of(t, &name, "group_by", column)) return r;
      group.name += (group.name.empty() ? "" : "??") + column.name;
      group.sql += (group.sql.empty() ? "" : ", ") + column.sql;
    }
    if (firsts.size() > 1) group.sql = "COALESCE(" + group.sql + ")";
    out.push_back(std::move(group));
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

/* The period of a where list that names the visit's status once, with "=",
** and otherwise only bounds of its date, every value a text. */
std::optional<VisitPeriod> period_of(const json& query) {
  static const std::set<std::string> bounds = {"<", "<=", "=", "!=", ">=", ">"};
  const json* terms;
  if (list_of(query, "where", terms)) return std::nullopt;
  VisitPeriod period;
  bool status = false;
  for (const json& term : *terms) {
    const json *column = member(term, "column"), *op = member(term, "op"), *value = member(term, "value");
    if (!column || !op || !value || !value->is_string() || !op->is_string()) return std::nullopt;
    const std::string& name = column->get_ref<const std::string&>();
    const std::string& how = op->get_ref<const std::string&>();
    if (name == "visit.status" && how == "=" && !status) {
      period.status = value->get<std::string>();
      status = true;
    } else if (name == "visit.date" && bounds.count(how)) {
      period.dates.emplace_back(how, value->get<std::string>());
    } else {
      return std::nullopt;
    }
  }
  if (!status) return std::nullopt;
  return period;
}

/* The line barber a query over lines is narrowed to (one "line.barber_id"
** "=" a text), taken out of its where list; nothing when it names none. */
std::optional<std::string> take_line_barber(json& query) {
  json* terms = query.contains("where") && query["where"].is_array() ? &query["where"] : nullptr;
  if (!terms) return std::nullopt;
  for (auto it = terms->begin(); it != terms->end(); ++it) {
    const json *column = member(*it, "column"), *op = member(*it, "op"), *value = member(*it, "value");
    if (column && *column == "line.barber_id" && op && *op == "=" && value && value->is_string()) {
      std::string barber = value->get<std::string>();
      terms->erase(it);
      return barber;
    }
  }
  return std::nullopt;
}

/* Whether the names are none, or the one given. */
bool none_or(const std::vector<Column>& names, const char* name) {
  return names.empty() || (names.size() == 1 && names[0].name == name);
}

/* One group of an answer, as the answer writes it. */
struct Summed {
  std::string values;  // the group object as written
  std::int64_t count = 0;
  std::vector<std::int64_t> distinct;
  std::vector<double> sums;
};

/* The groups of an answer, or the engine's message. */
using SummedGroups = std::variant<std::vector<Summed>, std::string>;

/* One entry of the answer, after those already in out. */
void write_group(std::string& out, const Summed& g) {
  if (out.size() > 1) out += ',';
  out += "{\"count\":" + std::to_string(g.count) + ",\"distinct\":[";
  for (std::size_t d = 0; d < g.distinct.size(); ++d) out += (d ? "," : "") + std::to_string(g.distinct[d]);
  out += "],\"group\":" + g.values + ",\"sums\":[";
  for (std::size_t s = 0; s < g.sums.size(); ++s) {
    if (s) out += ',';
    write_number(out, g.sums[s]);
  }
  out += "]}";
}

/* The groups of a kept answer with the sums asked picked out; nothing when it has none. */
std::optional<SummedGroups> summed_kept(KeptAnswer kept, const std::vector<std::size_t>& picks,
                                        const std::vector<Column>& distinct) {
  if (auto* err = std::get_if<std::string>(&kept)) return SummedGroups(std::move(*err));
  auto& groups = std::get<std::optional<std::vector<KeptGroup>>>(kept);
  if (!groups) return std::nullopt;
  std::vector<Summed> out;
  out.reserve(groups->size());
  for (KeptGroup& g : *groups) {
    Summed& summed = out.emplace_back();
    summed.values = std::move(g.values);
    summed.count = g.count;
    if (!distinct.empty()) summed.distinct.push_back(g.days);
    for (std::size_t pick : picks) summed.sums.push_back(g.sums[pick]);
  }
  return SummedGroups(std::move(out));
}

/*
** The groups from the kept totals, when the query is one they hold and they
** can answer it exactly; nothing otherwise.
*/
std::optional<SummedGroups> kept_groups(sqlite3* db, const json& query, bool over_lines,
                                        const std::vector<std::vector<Column>>& sums,
                                        const std::vector<Column>& distinct, const std::vector<Column>& group_by) {
  std::vector<std::size_t> picks;  // which of the kept sums each asked sum is
  std::optional<MonthGroup> by_month;  // what the months' totals answer
  if (over_lines) {
    if (none_or(group_by, "line.service_id") && distinct.empty())
      by_month = group_by.empty() ? MonthGroup::none : MonthGroup::service;
    else if (!none_or(group_by, "line.barber_id") || !none_or(distinct, "visit.date"))
      return std::nullopt;
    for (const auto& sum : sums) {
      if (sum.size() != 1 || (sum[0].name != "line.price_at_time" && sum[0].name != "line.commission_amount"))
        return std::nullopt;
      picks.push_back(sum[0].name == "line.price_at_time" ? 0 : 1);
    }
  } else {
    if (!distinct.empty() || sums.size() > 1) return std::nullopt;
    if (none_or(group_by, "visit.is_walk_in") && !group_by.empty()) by_month = MonthGroup::walk_in;
    else if (none_or(group_by, "visit.actual_barber_id??visit.barber_id") && !group_by.empty()) by_month = MonthGroup::worker;
    else if (!none_or(group_by, "visit.customer_id")) return std::nullopt;
    if (sums.size() == 1 && (sums[0].size() != 2 || sums[0][0].name != "visit.paid_amount_syp" ||
                             sums[0][1].name != "visit.final_amount"))
      return std::nullopt;
    if (sums.size() == 1) picks.push_back(0);
  }
  // One barber's lines: the days' totals know the line's barber, the months' do not.
  json rest = query;
  const std::optional<std::string> barber = over_lines ? take_line_barber(rest) : std::nullopt;
  if (barber && !none_or(group_by, "line.barber_id")) return std::nullopt;
  std::optional<VisitPeriod> period = period_of(rest);
  if (!period) return std::nullopt;
  if (barber) return summed_kept(kept_line_totals(db, *period, !group_by.empty(), &*barber), picks, distinct);
  // In all, the months answer any period; what they cannot, the days' or the customers' totals may.
  if (group_by.empty() && distinct.empty()) by_month = MonthGroup::none;
  KeptAnswer kept = std::optional<std::vector<KeptGroup>>();
  if (by_month) kept = kept_month_totals(db, *period, over_lines, *by_month);
  const auto unanswered = [&kept] {
    auto* groups = std::get_if<std::optional<std::vector<KeptGroup>>>(&kept);
    return groups && !groups->has_value();
  };
  if (unanswered() && (!by_month || group_by.empty()))
    kept = over_lines ? kept_line_totals(db, *period, !group_by.empty())
                      : kept_visit_totals(db, *period, !group_by.empty());
  return summed_kept(std::move(kept), picks, distinct);
}

struct Group {
  std::string values;  // the group object as written
  std::vector<double> sums;
  std::vector<std::unordered_set<std::string>> seen;
  std::int64_t count = 0;
};

/* The groups a query answers, from the kept totals or from the rows. */
SummedGroups summed_groups(sqlite3* db, const json& query, Tables& t) {
  if (auto r = only_keys(query, {"distinct", "group_by", "of", "sums", "where"}, "query")) return *r;
  const json* of = member(query, "of");
  if (!of || (*of != "visits" && *of != "lines")) return std::string("Expected \"visits\" or \"lines\": of");
  t.over_lines = *of == "lines";
  if (auto r = read_columns(db, t.visit)) return *r;
  if (t.over_lines)
    if (auto r = read_columns(db, t.line)) return *r;
  std::vector<std::vector<Column>> sums;
  std::vector<Column> distinct, group_by;
  if (auto r = sums_of(t, query, sums)) return *r;
  if (auto r = names_of(t, query, "distinct", distinct)) return *r;
  if (auto r = group_names_of(t, query, group_by)) return *r;
  // The where terms are checked, and their values numbered, before anything runs.
  Sql where{"", {}};
  const ColumnOf column_of = [&t](const json* name, const char* in, Column& out) { return name_of(t, name, in, out); };
  if (auto r = add_where(query, column_of, where)) return *r;
  if (auto kept = kept_groups(db, query, t.over_lines, sums, distinct, group_by)) return std::move(*kept);

  // Columns 1.. hold the sums' cells, then the distinct ones, then the group's, named as asked.
  Sql sql{"SELECT 0", std::move(where.params)};
  for (const auto& sum : sums)
    for (const Column& c : sum) sql.text += ", " + c.sql;
  for (const Column& c : distinct) sql.text += ", " + c.sql;
  for (const Column& c : group_by) sql.text += ", " + c.sql + " AS " + quoted_identifier(c.name);
  sql.text += t.over_lines ? " FROM appointment_services AS line JOIN appointments AS visit ON visit.id = line.appointment_id"
                           : " FROM appointments AS visit";
  sql.text += where.text + (t.over_lines ? " ORDER BY line.rowid" : " ORDER BY visit.rowid");

  Statement st(db, sql.text);
  if (!st.prepared() || !bind_params(st, sql.params)) return st.error();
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
  if (rc != SQLITE_DONE) return st.error();

  std::vector<Summed> out;
  for (Group& g : groups.release()) {
    Summed& summed = out.emplace_back();
    summed.values = std::move(g.values);
    summed.count = g.count;
    for (const auto& seen : g.seen) summed.distinct.push_back(static_cast<std::int64_t>(seen.size()));
    summed.sums = std::move(g.sums);
  }
  return SummedGroups(std::move(out));
}

/* A customer's entry of the ranking: what his visits brought in, and where his group is. */
struct Ranked {
  double revenue;
  std::size_t group;
};

/* The group of the visits of a customer id, as the answer writes it; none when he has none. */
const Summed* group_of(const std::unordered_map<std::string, std::size_t>& found, const std::vector<Summed>& groups,
                       const std::string& values) {
  auto it = found.find(values);
  return it == found.end() ? nullptr : &groups[it->second];
}

CommandResult rank_statement(sqlite3* db, const json& query) {
  if (auto r = only_keys(query, {"except", "limit", "offset", "where"}, "query")) return CommandResult::failure(*r);
  const json* except;
  if (auto r = list_of(query, "except", except)) return CommandResult::failure(*r);
  if (except->size() > kMaxInValues) return CommandResult::failure("Too many ids in except");
  std::set<std::string> left_out;
  for (const json& id : *except) {
    if (!id.is_string()) return CommandResult::failure("Expected a customer id in except");
    left_out.insert(id.get<std::string>());
  }
  std::optional<std::int64_t> limit, offset;
  if (auto r = count_of(query, "limit", kMaxLimit, limit)) return CommandResult::failure(*r);
  if (auto r = count_of(query, "offset", static_cast<std::uint64_t>(INT64_MAX), offset)) return CommandResult::failure(*r);

  // What a visit brought in: the pounds received, else its final amount.
  json sum = {{"of", "visits"},
              {"group_by", {"visit.customer_id"}},
              {"sums", json::array({json::array({"visit.paid_amount_syp", "visit.final_amount"})})}};
  if (const json* where = member(query, "where")) sum["where"] = *where;
  Tables tables;
  SummedGroups summed = summed_groups(db, sum, tables);
  if (auto* err = std::get_if<std::string>(&summed)) return CommandResult::failure(*err);
  const auto& groups = std::get<std::vector<Summed>>(summed);
  std::unordered_map<std::string, std::size_t> found;
  for (std::size_t i = 0; i < groups.size(); ++i) found.emplace(groups[i].values, i);

  // The customers in their stored order, each id written as the groups write it.
  Statement customers(db, "SELECT id, id AS \"visit.customer_id\" FROM main.customers ORDER BY rowid");
  if (!customers.prepared()) return CommandResult::failure(customers.error());
  const RowWriter key_of_customer(customers.get(), 1);
  std::vector<Ranked> ranked;
  std::string key;
  int rc;
  while ((rc = customers.step()) == SQLITE_ROW) {
    if (sqlite3_column_type(customers.get(), 0) == SQLITE_TEXT && left_out.count(Statement::column_text(customers.get(), 0)))
      continue;
    key.clear();
    key_of_customer.row_to_json(key);
    const Summed* g = group_of(found, groups, key);
    if (!g || g->count == 0) continue;
    // The page reads a total that is no finite number as nothing.
    const double revenue = std::isfinite(g->sums[0]) ? g->sums[0] : 0;
    ranked.push_back({revenue, static_cast<std::size_t>(g - groups.data())});
  }
  if (rc != SQLITE_DONE) return CommandResult::failure(customers.error());
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.revenue > b.revenue; });

  std::string excepted = "[";
  for (const json& id : *except) {
    Statement id_key(db, "SELECT ?1 AS \"visit.customer_id\"");
    if (!id_key.prepared() || id_key.bind_text(1, id.get_ref<const std::string&>()) != SQLITE_OK || id_key.step() != SQLITE_ROW)
      return CommandResult::failure(id_key.error());
    key.clear();
    RowWriter(id_key.get()).row_to_json(key);
    const Summed* g = group_of(found, groups, key);
    write_group(excepted, g ? *g : Summed{key, 0, {}, {0}});
  }
  const std::size_t first = std::min<std::size_t>(ranked.size(), static_cast<std::size_t>(offset.value_or(0)));
  const std::size_t last = limit ? std::min<std::size_t>(ranked.size(), first + static_cast<std::size_t>(*limit)) : ranked.size();
  std::string rows = "[";
  for (std::size_t i = first; i < last; ++i) write_group(rows, groups[ranked[i].group]);
  return CommandResult::json_text("{\"count\":" + std::to_string(ranked.size()) + ",\"excepted\":" + excepted +
                                  "],\"ranked\":" + rows + "]}");
}

CommandResult run_sum_visits(ArgReader& a) {
  DbState* db = a.db();
  const std::string* query = a.text("query");
  if (a.failed()) return CommandResult::failure(a.failure());
  return sum_visits(*db, *query);
}

CommandResult run_rank_customers(ArgReader& a) { return run_with_query(a, rank_statement); }

}  // namespace

CommandResult sum_visits(DbState& db, const std::string& query) {
  Parsed<json> parsed = parse_object(query);
  if (auto* e = std::get_if<std::string>(&parsed)) return CommandResult::failure(*e);
  // A long read right after start-up waits for the build ahead rather than make the same table beside it.
  SummedGroups summed = read_after_builds_ahead(
      db,
      [&](sqlite3* d) {
        Tables tables;
        return summed_groups(d, std::get<json>(parsed), tables);
      },
      [](const SummedGroups& s) {
        const auto* err = std::get_if<std::string>(&s);
        return err && *err == kBuildAheadPending;
      });
  if (auto* err = std::get_if<std::string>(&summed)) return CommandResult::failure(*err);
  std::string out = "[";
  for (const Summed& group : std::get<std::vector<Summed>>(summed)) write_group(out, group);
  out += ']';
  return CommandResult::json_text(std::move(out));
}

void add_visit_total_commands(CommandTable& t) {
  t.emplace("sum_visits", CommandEntry{CommandMode::sync, run_sum_visits});
  t.emplace("rank_customers", CommandEntry{CommandMode::sync, run_rank_customers});
}

}  // namespace kavelo
