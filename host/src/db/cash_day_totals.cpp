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

const char* const kTriggers[] = {"cash_day_totals_insert", "cash_day_totals_update", "cash_day_totals_delete"};
const KeptObjects kObjects{"cash_day_totals", kTriggers};

/* What a row adds to each column, as SQL over the row named by side (NEW or OLD). */
std::string whole(const std::string& side) { return whole_sql(side + ".amount_syp"); }
std::string magnitude(const std::string& side) { return "abs(" + whole(side) + ")"; }
std::string odd(const std::string& side) { return "CASE WHEN " + plain_sql(side + ".amount_syp") + " THEN 0 ELSE 1 END"; }

/* The statements a trigger runs to count a row in, or out. */
std::string count_in(const std::string& side) {
  return "INSERT INTO cash_day_totals (date, direction, row_count, amount, magnitude, odd) VALUES (" + side + ".date, " +
         side + ".direction, 1, " + whole(side) + ", " + magnitude(side) + ", " + odd(side) +
         ") ON CONFLICT (date, direction) DO UPDATE SET row_count = row_count + 1, amount = amount + excluded.amount,"
         " magnitude = magnitude + excluded.magnitude, odd = odd + excluded.odd;";
}
std::string count_out(const std::string& side) {
  const std::string key = " WHERE date = " + side + ".date AND direction = " + side + ".direction";
  return "UPDATE cash_day_totals SET row_count = row_count - 1, amount = amount - (" + whole(side) +
         "), magnitude = magnitude - " + magnitude(side) + ", odd = odd - (" + odd(side) + ")" + key +
         "; DELETE FROM cash_day_totals" + key + " AND row_count = 0;";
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

void merge_into(Days& total, const Days& part) {
  for (const auto& [key, d] : part) {
    Day& t = total[key];
    t.row_count += d.row_count;
    t.amount += d.amount;
    t.magnitude += d.magnitude;
    t.odd += d.odd;
  }
}

std::optional<std::string> insert_days(sqlite3* db, const Days& days) {
  Statement add(db, "INSERT INTO cash_day_totals (date, direction, row_count, amount, magnitude, odd)"
                    " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  if (!add.prepared()) return add.error();
  for (const auto& [key, d] : days) {
    sqlite3_reset(add.get());
    if (add.bind_text(1, key.first) != SQLITE_OK || add.bind_text(2, key.second) != SQLITE_OK) return add.error();
    const std::int64_t values[] = {d.row_count, d.amount, d.magnitude, d.odd};
    for (int i = 0; i < 4; ++i) sqlite3_bind_int64(add.get(), 3 + i, values[i]);
    if (add.step() != SQLITE_DONE) return add.error();
  }
  return std::nullopt;
}

/* The table and its triggers. */
std::string schema_sql() {
  return "CREATE TEMP TABLE cash_day_totals ("
         " date TEXT NOT NULL, direction TEXT NOT NULL, row_count INTEGER NOT NULL, amount INTEGER NOT NULL,"
         " magnitude INTEGER NOT NULL, odd INTEGER NOT NULL, PRIMARY KEY (date, direction)) WITHOUT ROWID;"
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

/* From the table; nullopt when the range holds an amount that is not plain
** or the amounts grow too large to add exactly. */
std::optional<Totals> from_days(sqlite3* db, const std::optional<std::string>& before) {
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

  auto g = state.lock();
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
