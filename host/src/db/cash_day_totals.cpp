#include "db/cash_day_totals.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "db/kept_stretches.hpp"
#include "db/kept_totals.hpp"
#include "db/statement.hpp"
#include "db/transaction.hpp"
#include "lib/db_state.hpp"

namespace kavelo {

namespace {

const char* const kTables[] = {"cash_day_totals", "cash_direction_totals"};
const char* const kTriggers[] = {"cash_day_totals_insert", "cash_day_totals_update", "cash_day_totals_delete"};
const KeptObjects kObjects{kTables, kTriggers};

/* What a row adds to each column, as SQL over the row named by side (NEW or OLD). */
std::string whole(const std::string& side) { return whole_sql(side + ".amount_syp"); }
std::string magnitude(const std::string& side) { return "abs(" + whole(side) + ")"; }
std::string odd(const std::string& side) { return "CASE WHEN " + plain_sql(side + ".amount_syp") + " THEN 0 ELSE 1 END"; }

/* The two tables a row counts in: its day and direction, and its direction over every day. */
struct Keyed {
  const char* table;
  std::vector<const char*> keys;
};
const Keyed kKeyed[] = {{"cash_day_totals", {"date", "direction"}}, {"cash_direction_totals", {"direction"}}};

/* The statements a trigger runs to count a row in, or out. */
std::string count_in(const std::string& side) {
  std::string sql;
  for (const Keyed& t : kKeyed) {
    std::string keys, values;
    for (const char* key : t.keys) {
      keys += std::string(key) + ", ";
      values += side + "." + key + ", ";
    }
    keys.resize(keys.size() - 2);
    sql += std::string("INSERT INTO ") + t.table + " (" + keys + ", row_count, amount, magnitude, odd) VALUES (" + values +
           "1, " + whole(side) + ", " + magnitude(side) + ", " + odd(side) + ") ON CONFLICT (" + keys +
           ") DO UPDATE SET row_count = row_count + 1, amount = amount + excluded.amount,"
           " magnitude = magnitude + excluded.magnitude, odd = odd + excluded.odd;";
  }
  return sql;
}
std::string count_out(const std::string& side) {
  std::string sql;
  for (const Keyed& t : kKeyed) {
    std::string key;
    for (const char* column : t.keys) key += std::string(key.empty() ? " WHERE " : " AND ") + column + " = " + side + "." + column;
    sql += std::string("UPDATE ") + t.table + " SET row_count = row_count - 1, amount = amount - (" + whole(side) +
           "), magnitude = magnitude - " + magnitude(side) + ", odd = odd - (" + odd(side) + ")" + key + "; DELETE FROM " +
           t.table + key + " AND row_count = 0;";
  }
  return sql;
}

/* One day's entry as the build adds it up. */
struct Day {
  std::int64_t row_count = 0, amount = 0, magnitude = 0, odd = 0;
};

std::string_view column_view(sqlite3_stmt* st, int column) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
  return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(st, column))) : std::string_view();
}

using Days = std::map<std::pair<std::string, std::string>, Day>;

/* Adds the days of the rows of a stretch of rowids, in one pass over the
** table in its own order (SQL's GROUP BY would sort them first, several
** times slower). */
std::optional<std::string> add_rows(sqlite3* db, const Stretch& stretch, Days& days) {
  Statement rows(db, "SELECT date, direction, amount_syp FROM main.cash_transactions WHERE rowid >= ?1 AND rowid < ?2");
  if (!rows.prepared()) return rows.error();
  sqlite3_bind_int64(rows.get(), 1, stretch.from);
  sqlite3_bind_int64(rows.get(), 2, stretch.to);
  auto at = days.end();
  int rc;
  while ((rc = rows.step()) == SQLITE_ROW) {
    // Rows mostly come a day at a time: the entry before is looked up again without a copy.
    const std::string_view date = column_view(rows.get(), 0), direction = column_view(rows.get(), 1);
    if (at == days.end() || at->first.first != date || at->first.second != direction)
      at = days.try_emplace({std::string(date), std::string(direction)}).first;
    Day& d = at->second;
    ++d.row_count;
    std::int64_t whole = 0;
    if (plain_amount(rows.get(), 2, whole)) {
      d.amount += whole;
      d.magnitude += whole < 0 ? -whole : whole;
    } else ++d.odd;
  }
  if (rc != SQLITE_DONE) return rows.error();
  return std::nullopt;
}

void add_to(Day& total, const Day& d) {
  total.row_count += d.row_count;
  total.amount += d.amount;
  total.magnitude += d.magnitude;
  total.odd += d.odd;
}

void merge_into(Days& total, const Days& part) {
  for (const auto& [key, d] : part) add_to(total[key], d);
}

/* Both tables from the days. */
std::optional<std::string> insert_days(sqlite3* db, const Days& days) {
  Statement add(db, "INSERT INTO cash_day_totals (date, direction, row_count, amount, magnitude, odd)"
                    " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  Statement add_direction(db, "INSERT INTO cash_direction_totals (direction, row_count, amount, magnitude, odd)"
                              " VALUES (?1, ?2, ?3, ?4, ?5)");
  if (!add.prepared()) return add.error();
  if (!add_direction.prepared()) return add_direction.error();
  std::map<std::string, Day> directions;
  for (const auto& [key, d] : days) {
    sqlite3_reset(add.get());
    if (add.bind_text(1, key.first) != SQLITE_OK || add.bind_text(2, key.second) != SQLITE_OK) return add.error();
    const std::int64_t values[] = {d.row_count, d.amount, d.magnitude, d.odd};
    for (int i = 0; i < 4; ++i) sqlite3_bind_int64(add.get(), 3 + i, values[i]);
    if (add.step() != SQLITE_DONE) return add.error();
    add_to(directions[key.second], d);
  }
  for (const auto& [direction, d] : directions) {
    sqlite3_reset(add_direction.get());
    if (add_direction.bind_text(1, direction) != SQLITE_OK) return add_direction.error();
    const std::int64_t values[] = {d.row_count, d.amount, d.magnitude, d.odd};
    for (int i = 0; i < 4; ++i) sqlite3_bind_int64(add_direction.get(), 2 + i, values[i]);
    if (add_direction.step() != SQLITE_DONE) return add_direction.error();
  }
  return std::nullopt;
}

/* The tables and their triggers. */
std::string schema_sql() {
  return "CREATE TEMP TABLE cash_day_totals ("
         " date TEXT NOT NULL, direction TEXT NOT NULL, row_count INTEGER NOT NULL, amount INTEGER NOT NULL,"
         " magnitude INTEGER NOT NULL, odd INTEGER NOT NULL, PRIMARY KEY (date, direction)) WITHOUT ROWID;"
         "CREATE TEMP TABLE cash_direction_totals ("
         " direction TEXT NOT NULL PRIMARY KEY, row_count INTEGER NOT NULL, amount INTEGER NOT NULL,"
         " magnitude INTEGER NOT NULL, odd INTEGER NOT NULL) WITHOUT ROWID;"
         "CREATE TEMP TRIGGER cash_day_totals_insert AFTER INSERT ON main.cash_transactions BEGIN " +
         count_in("NEW") +
         " END;"
         "CREATE TEMP TRIGGER cash_day_totals_update AFTER UPDATE OF date, direction, amount_syp"
         " ON main.cash_transactions BEGIN " +
         count_out("OLD") + count_in("NEW") +
         " END;"
         "CREATE TEMP TRIGGER cash_day_totals_delete AFTER DELETE ON main.cash_transactions BEGIN " +
         count_out("OLD") + " END;";
}

/* " WHERE date < ?1" when there is a day, bound by the caller. */
std::string dated(const std::optional<std::string>& before) { return before ? " WHERE date < ?1" : ""; }

bool bind_day(Statement& st, const std::optional<std::string>& before) {
  return st.prepared() && (!before || st.bind_text(1, *before) == SQLITE_OK);
}

using Totals = std::variant<CashTotals, std::string>;

/* The range's totals from its days; nullopt when it holds an amount that is
** not plain or its amounts grow too large to add exactly. */
std::optional<Totals> from_day_range(sqlite3* db, const std::optional<std::string>& before) {
  Statement st(db, "SELECT direction, sum(row_count), sum(amount), total(magnitude), sum(odd) FROM temp.cash_day_totals" +
                       dated(before) + " GROUP BY direction ORDER BY direction");
  if (!bind_day(st, before)) return Totals(st.error());
  CashTotals out;
  double magnitude = 0;
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    if (sqlite3_column_int64(st.get(), 4) != 0) return std::nullopt;
    magnitude += sqlite3_column_double(st.get(), 3);
    DirectionTotal t{st.text(0), sqlite3_column_int64(st.get(), 1),
                     static_cast<double>(sqlite3_column_int64(st.get(), 2))};
    out.balance += t.direction == "in" ? t.amount_syp : -t.amount_syp;
    out.directions.push_back(std::move(t));
  }
  if (rc != SQLITE_DONE) return Totals(st.error());
  if (magnitude >= kKeptExactBound) return std::nullopt;
  return Totals(std::move(out));
}

/* Adds (sign 1) or takes away (sign -1) the entries a statement answers as
** direction, row_count, amount, magnitude, odd. */
std::optional<std::string> add_entries(Statement& st, std::int64_t sign, std::map<std::string, Day>& into) {
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    Day& d = into[st.text(0)];
    d.row_count += sign * sqlite3_column_int64(st.get(), 1);
    d.amount += sign * sqlite3_column_int64(st.get(), 2);
    d.magnitude += sign * sqlite3_column_int64(st.get(), 3);
    d.odd += sign * sqlite3_column_int64(st.get(), 4);
  }
  if (rc != SQLITE_DONE) return st.error();
  return std::nullopt;
}

/* Every day's totals by direction, less the days from the given one on: a
** few entries read instead of every day's. Exact while every magnitude of
** the history stays under the bound (a difference of such integers is);
** past it the range's own days are added up. */
std::optional<Totals> from_days(sqlite3* db, const std::optional<std::string>& before) {
  Statement all(db, "SELECT direction, row_count, amount, magnitude, odd FROM temp.cash_direction_totals");
  if (!all.prepared()) return Totals(all.error());
  double magnitude = 0;
  std::map<std::string, Day> directions;
  int rc;
  while ((rc = all.step()) == SQLITE_ROW) magnitude += sqlite3_column_double(all.get(), 3);
  if (rc != SQLITE_DONE) return Totals(all.error());
  if (magnitude >= kKeptExactBound) return from_day_range(db, before);
  sqlite3_reset(all.get());
  if (auto err = add_entries(all, 1, directions)) return Totals(*err);
  if (before) {
    Statement later(db, "SELECT direction, sum(row_count), sum(amount), sum(magnitude), sum(odd)"
                        " FROM temp.cash_day_totals WHERE date >= ?1 GROUP BY direction");
    if (!later.prepared() || later.bind_text(1, *before) != SQLITE_OK) return Totals(later.error());
    if (auto err = add_entries(later, -1, directions)) return Totals(*err);
  }
  CashTotals out;
  for (const auto& [direction, d] : directions) {
    if (d.row_count == 0) continue;
    if (d.odd != 0) return std::nullopt;
    DirectionTotal t{direction, d.row_count, static_cast<double>(d.amount)};
    out.balance += t.direction == "in" ? t.amount_syp : -t.amount_syp;
    out.directions.push_back(std::move(t));
  }
  return Totals(std::move(out));
}

/* From the rows themselves, as sum_rows adds them. */
Totals from_rows(sqlite3* db, const std::optional<std::string>& before) {
  Statement st(db, "SELECT direction, amount_syp FROM main.cash_transactions" + dated(before) + " ORDER BY rowid");
  if (!bind_day(st, before)) return st.error();
  std::map<std::string, DirectionTotal> found;
  CashTotals out;
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    const std::string direction = st.text(0);
    DirectionTotal& t = found.try_emplace(direction, DirectionTotal{direction}).first->second;
    ++t.count;
    const int type = sqlite3_column_type(st.get(), 1);
    // A cell that is no number adds nothing, as in sum_rows.
    double amount = 0;
    if (type == SQLITE_INTEGER) amount = static_cast<double>(sqlite3_column_int64(st.get(), 1));
    else if (type == SQLITE_FLOAT) amount = sqlite3_column_double(st.get(), 1);
    else continue;
    t.amount_syp += amount;
    out.balance += direction == "in" ? amount : -amount;
  }
  if (rc != SQLITE_DONE) return st.error();
  for (auto& [direction, t] : found) out.directions.push_back(std::move(t));
  return out;
}

/* Builds the table from the days given, with its triggers. */
std::optional<std::string> build_from(sqlite3* db, const Days& days) {
  const auto build = [&days](sqlite3* c) {
    if (auto err = exec_sql(c, schema_sql())) return err;
    return insert_days(c, days);
  };
  return ensure_kept(db, kObjects, build);
}

/* Builds the table in one pass over every row, unless it is there. */
std::optional<std::string> build_whole(sqlite3* db) {
  auto present = kept_objects_present(db, kObjects);
  if (auto* err = std::get_if<std::string>(&present)) return *err;
  if (std::get<bool>(present)) return std::nullopt;
  Days days;
  if (auto err = add_rows(db, kEveryRowid, days)) return err;
  return build_from(db, days);
}

}  // namespace

Totals cash_totals_before(sqlite3* db, const std::optional<std::string>& before) {
  if (auto err = build_whole(db)) return *err;
  std::optional<Totals> days = from_days(db, before);
  return days ? std::move(*days) : from_rows(db, before);
}

std::optional<std::string> prepare_cash_day_totals(DbState& state) {
  auto started = start_stretches(state, kObjects, "cash_transactions");
  if (auto* err = std::get_if<std::string>(&started)) return *err;
  const auto& start = std::get<std::optional<StretchStart>>(started);
  if (!start) return std::nullopt;
  const std::vector<Stretch>& stretches = start->stretches;
  std::vector<Days> read(stretches.size());
  std::size_t next = 0;
  auto done = read_stretches(state, kObjects, stretches, [&](sqlite3* db, const Stretch& s) {
    return add_rows(db, s, read[next++]);
  });
  if (auto* err = std::get_if<std::string>(&done)) return *err;
  if (!std::get<bool>(done)) return std::nullopt;

  auto g = state.lock_when_quiet();
  auto written = written_since(g.db(), start->journal, "cash_transactions");
  if (auto* err = std::get_if<std::string>(&written)) return *err;
  const auto& rows = std::get<std::optional<std::vector<std::int64_t>>>(written);
  if (!rows) return build_whole(g.db());
  // A stretch holding a row written since it was read is read again.
  std::vector<bool> stale(stretches.size(), false);
  for (std::int64_t row : *rows) {
    const auto after = std::upper_bound(stretches.begin(), stretches.end(), row,
                                        [](std::int64_t r, const Stretch& s) { return r < s.from; });
    stale[static_cast<std::size_t>(after - stretches.begin()) - 1] = true;
  }
  Days days;
  for (std::size_t k = 0; k < stretches.size(); ++k) {
    if (stale[k]) {
      read[k].clear();
      if (auto err = add_rows(g.db(), stretches[k], read[k])) return err;
    }
    merge_into(days, read[k]);
  }
  return build_from(g.db(), days);
}

std::optional<std::string> forget_cash_day_totals(sqlite3* db) {
  return drop_kept_objects(db, kObjects);
}

}  // namespace kavelo
