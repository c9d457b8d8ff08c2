#include "db/barber_kept_totals.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "db/barber_line_figures.hpp"
#include "db/kept_stretches.hpp"
#include "db/kept_totals.hpp"
#include "db/statement.hpp"
#include "lib/db_state.hpp"

namespace kavelo {

namespace {

const char* const kTriggers[] = {
    "barber_day_totals_line_insert",  "barber_day_totals_line_update",  "barber_day_totals_line_delete",
    "barber_day_totals_visit_insert", "barber_day_totals_visit_update", "barber_day_totals_visit_delete",
    "barber_day_totals_debt_insert",  "barber_day_totals_debt_update",  "barber_day_totals_debt_delete"};
const char* const kTables[] = {"barber_day_totals"};
const KeptObjects kTotals{kTables, kTriggers};

/* Visits read under one hold of a build: its lines and debts, worked out, take some 10 ms. */
constexpr std::int64_t kVisitsAtOnce = 1'250;

/* Stale days worked out at once by a read, some 40 ms of a busy salon's visits. */
constexpr int kDaysAtOnce = 100;

/* ---- The schema --------------------------------------------------------- */

/* The statement a trigger runs to mark stale the day of the visit an id names. */
std::string mark_visit(const std::string& id) {
  return "INSERT OR IGNORE INTO barber_day_stale (date) SELECT date FROM main.appointments WHERE id = " + id + ";";
}

/* The statement a trigger runs to mark a day stale. */
std::string mark_day(const std::string& date) { return "INSERT OR IGNORE INTO barber_day_stale (date) VALUES (" + date + ");"; }

/* The three triggers on one table, each marking stale the days its row names before and after. */
std::string triggers_sql(const std::string& kind, const std::string& table, const std::string& columns,
                         std::string (*mark)(const std::string&), const std::string& cell) {
  const std::string name = "barber_day_totals_" + kind + "_";
  return "CREATE TEMP TRIGGER " + name + "insert AFTER INSERT ON main." + table + " BEGIN " + mark("NEW." + cell) +
         " END;"
         "CREATE TEMP TRIGGER " + name + "update AFTER UPDATE OF " + columns + " ON main." + table + " BEGIN " +
         mark("OLD." + cell) + mark("NEW." + cell) +
         " END;"
         "CREATE TEMP TRIGGER " + name + "delete AFTER DELETE ON main." + table + " BEGIN " + mark("OLD." + cell) +
         " END;";
}

/* The tables: the entries, and the days whose entries are to be worked out again. */
std::string tables_sql() {
  return "DROP TABLE IF EXISTS temp.barber_day_stale;"
         "CREATE TEMP TABLE barber_day_stale (date PRIMARY KEY);"
         // By barber and day, as a statement adds them up: its reads are ranges of this table's own order.
         "CREATE TEMP TABLE barber_day_totals (barber_id TEXT NOT NULL, date TEXT NOT NULL,"
         " line_count INTEGER NOT NULL, billed INTEGER NOT NULL, received INTEGER NOT NULL,"
         " commission INTEGER NOT NULL, deferred INTEGER NOT NULL, magnitude INTEGER NOT NULL, odd INTEGER NOT NULL,"
         " PRIMARY KEY (barber_id, date)) WITHOUT ROWID;"
         "CREATE INDEX temp.barber_day_totals_by_day ON barber_day_totals (date);";
}

/* What marks the days stale. */
std::string stale_triggers_sql() {
  return triggers_sql("line", "appointment_services", "appointment_id, barber_id, price_at_time, commission_amount",
                      mark_visit, "appointment_id") +
         triggers_sql("visit", "appointments", "id, date, status, paid_amount_syp, final_amount", mark_day, "date") +
         triggers_sql("debt", "debts", "appointment_id, barber_shares, amount_syp, paid_amount, exchange_rate", mark_visit,
                      "appointment_id");
}

std::string schema_sql() { return tables_sql() + stale_triggers_sql(); }

/* ---- The entries -------------------------------------------------------- */

/* One barber's lines on one day, added up. */
struct Entry {
  std::string barber, date;
  std::int64_t count = 0, magnitude = 0, odd = 0;
  std::int64_t sums[4] = {0, 0, 0, 0};  // billed, received, commission, deferred
};

/* A barber and a day: the barber's length first, so that no two pairs share a key. */
std::string pair_of(const std::string& barber, const std::string& other) {
  return std::to_string(barber.size()) + ':' + barber + other;
}

using Bind = std::function<void(sqlite3_stmt*)>;

/* The completed visits a condition on `visit` picks, with a date other than ''. A date that is no text
** falls in no period of text dates: such a visit has no entry, as it has no line in any statement. */
std::string completed(const std::string& visits) {
  return " WHERE " + visits + " AND visit.status = 'completed' AND visit.date != '' AND typeof(visit.date) = 'text'";
}

/* The entries of days as they are worked out from their visits, then written. */
class EntryBuild {
 public:
  static constexpr const char* kRows = "appointments";

  /* Adds the lines of the visits `visits` picks, its parameters set by bind, a visit at a time: its lines
  ** and its debts come in the visits' rowid order. A day's entries are whole once every one of its
  ** completed visits has been added. */
  std::optional<std::string> add(sqlite3* db, const std::string& visits, const Bind& bind) {
    Statement lines(db, "SELECT visit.rowid, typeof(visit.id) = 'text', visit.date,"
                        " visit.paid_amount_syp, visit.final_amount, line.price_at_time, line.commission_amount,"
                        " line.barber_id FROM main.appointments AS visit"
                        " JOIN main.appointment_services AS line ON line.appointment_id = visit.id" +
                            completed(visits) + " AND typeof(line.barber_id) = 'text' ORDER BY visit.rowid");
    Statement debts(db, "SELECT visit.rowid, debt.barber_shares, debt.amount_syp, debt.paid_amount, debt.exchange_rate"
                        " FROM main.appointments AS visit CROSS JOIN main.debts AS debt ON debt.appointment_id = visit.id" +
                            completed(visits) + " ORDER BY visit.rowid, debt.rowid");
    if (!lines.prepared()) return lines.error();
    if (!debts.prepared()) return debts.error();
    bind(lines.get());
    bind(debts.get());
    int debt_rc = debts.step();
    std::vector<BarberLine> visit_lines;  // one visit's, each grouped by its barber
    int rc = lines.step();
    while (rc == SQLITE_ROW) {
      const std::int64_t visit = sqlite3_column_int64(lines.get(), 0);
      const std::string date = Statement::column_text(lines.get(), 2);
      const bool odd_visit = !sqlite3_column_int(lines.get(), 1);
      visit_lines.clear();
      for (; rc == SQLITE_ROW && sqlite3_column_int64(lines.get(), 0) == visit; rc = lines.step()) {
        BarberLine& line = visit_lines.emplace_back();
        line.group = Statement::column_text(lines.get(), 7);
        read_line_amounts(lines.get(), 3, line);
      }
      std::vector<std::string> barbers;
      for (const BarberLine& line : visit_lines)
        if (std::find(barbers.begin(), barbers.end(), line.group) == barbers.end()) barbers.push_back(line.group);
      std::unordered_map<std::string, std::vector<DebtShare>> shares;
      for (; debt_rc == SQLITE_ROW && sqlite3_column_int64(debts.get(), 0) <= visit; debt_rc = debts.step()) {
        if (sqlite3_column_int64(debts.get(), 0) < visit) continue;  // a visit without lines of a text barber
        for (const std::string& barber : barbers)
          if (auto share = debt_share(debts.get(), 1, barber)) shares[barber].push_back(*share);
      }
      figure_lines(visit_lines, shares);
      for (const BarberLine& line : visit_lines) add_line(line, date, odd_visit);
    }
    if (rc != SQLITE_DONE) return lines.error();
    if (debt_rc != SQLITE_DONE && debt_rc != SQLITE_ROW) return debts.error();
    return std::nullopt;
  }

  std::optional<std::string> add_stretch(sqlite3* db, const Stretch& stretch) {
    return add(db, "visit.rowid >= ?1 AND visit.rowid < ?2", [&stretch](sqlite3_stmt* st) {
      sqlite3_bind_int64(st, 1, stretch.from);
      sqlite3_bind_int64(st, 2, stretch.to);
    });
  }

  /* Takes in the entries another build added up; a day whose visits the two
  ** shared adds up both. */
  void merge(EntryBuild&& other) {
    for (auto& [key, theirs] : other.entries_) {
      auto [it, fresh] = entries_.try_emplace(key, std::move(theirs));
      if (fresh) continue;
      Entry& e = it->second;
      e.count += theirs.count;
      e.magnitude += theirs.magnitude;
      e.odd += theirs.odd;
      for (int f = 0; f < 4; ++f) e.sums[f] += theirs.sums[f];
    }
  }

  /* The entries put in the table's own order, so that each goes at its end
  ** rather than anywhere in it. Once every visit is added. */
  void seal() {
    ordered_.clear();
    ordered_.reserve(entries_.size());
    for (const auto& [key, e] : entries_) ordered_.push_back(&e);
    std::sort(ordered_.begin(), ordered_.end(),
              [](const Entry* a, const Entry* b) { return std::tie(a->barber, a->date) < std::tie(b->barber, b->date); });
  }

  std::size_t size() const { return ordered_.size(); }

  /* Every entry, once every visit is added. */
  std::optional<std::string> write(sqlite3* db) {
    seal();
    return write(db, 0, size());
  }

  /* Once sealed: its entries from `from` up to `to`, in that order. */
  std::optional<std::string> write(sqlite3* db, std::size_t from, std::size_t to) const {
    Statement put(db, "INSERT INTO temp.barber_day_totals (barber_id, date, line_count, billed, received,"
                      " commission, deferred, magnitude, odd) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    if (!put.prepared()) return put.error();
    for (std::size_t k = from; k < to; ++k) {
      const Entry& e = *ordered_[k];
      sqlite3_reset(put.get());
      put.bind_text(1, e.barber);
      put.bind_text(2, e.date);
      sqlite3_bind_int64(put.get(), 3, e.count);
      for (int f = 0; f < 4; ++f) sqlite3_bind_int64(put.get(), 4 + f, e.sums[f]);
      sqlite3_bind_int64(put.get(), 8, e.magnitude);
      sqlite3_bind_int64(put.get(), 9, e.odd);
      if (put.step() != SQLITE_DONE) return put.error();
    }
    return std::nullopt;
  }

 private:
  /* Adds a line's figures to its barber's entry of the day. */
  void add_line(const BarberLine& line, const std::string& date, bool odd_visit) {
    auto [it, fresh] = entries_.try_emplace(pair_of(line.group, date));
    Entry& e = it->second;
    if (fresh) {
      e.barber = line.group;
      e.date = date;
    }
    ++e.count;
    if (odd_visit) ++e.odd;
    const double figures[4] = {line.price, line.received, line.commission, line.deferred};
    for (int f = 0; f < 4; ++f) {
      std::int64_t whole = 0;
      if (!plain_number(figures[f], whole)) {
        ++e.odd;
        continue;
      }
      e.sums[f] += whole;
      e.magnitude += whole < 0 ? -whole : whole;
    }
  }

  std::unordered_map<std::string, Entry> entries_;  // by barber and day
  std::vector<const Entry*> ordered_;
};

/* Every day's entries with the schema, inside the caller's transaction: a stretch of visits at a time, so
** that only the days' entries are held, not every line. */
std::optional<std::string> build_whole(sqlite3* db) {
  auto stretches = stretches_of(db, EntryBuild::kRows, kVisitsAtOnce);
  if (auto* err = std::get_if<std::string>(&stretches)) return *err;
  EntryBuild build;
  for (const Stretch& stretch : std::get<std::vector<Stretch>>(stretches))
    if (auto err = build.add_stretch(db, stretch)) return err;
  if (auto err = exec_sql(db, schema_sql())) return err;
  return build.write(db);
}

/* The stale days' entries worked out again, kDaysAtOnce of them to a transaction. */
std::optional<std::string> refresh_stale(sqlite3* db) {
  const std::string batch =
      "(SELECT date FROM temp.barber_day_stale ORDER BY rowid LIMIT " + std::to_string(kDaysAtOnce) + ")";
  for (;;) {
    {
      Statement any(db, "SELECT EXISTS (SELECT 1 FROM temp.barber_day_stale)");
      if (!any.prepared() || any.step() != SQLITE_ROW) return any.error();
      if (!sqlite3_column_int(any.get(), 0)) return std::nullopt;
    }
    auto err = run_transaction(db, [&batch](sqlite3* db) -> std::optional<std::string> {
      EntryBuild build;
      if (auto err = build.add(db, "visit.date IN " + batch, [](sqlite3_stmt*) {})) return err;
      if (auto err = exec_sql(db, "DELETE FROM temp.barber_day_totals WHERE date IN " + batch + ";"
                                  "DELETE FROM temp.barber_day_stale WHERE date IN " + batch + ";"))
        return err;
      return build.write(db);
    });
    if (err) return err;
  }
}

/* A build for a read over at least half of the visits: a shorter period costs less from its rows. */
std::variant<bool, std::string> worth_building(sqlite3* db, const std::string& from, const std::string& to) {
  Statement st(db, "SELECT (SELECT count(*) FROM main.appointments WHERE status = 'completed' AND date >= ?1"
                   " AND date <= ?2 AND date != '') * 2 >= coalesce((SELECT max(rowid) FROM main.appointments), 0)");
  if (!st.prepared() || st.bind_text(1, from) != SQLITE_OK || st.bind_text(2, to) != SQLITE_OK) return st.error();
  if (st.step() != SQLITE_ROW) return st.error();
  return sqlite3_column_int(st.get(), 0) != 0;
}

}  // namespace

KeptStatementAnswer kept_barber_statement(sqlite3* db, const std::string& barber_id, const std::string& from,
                                          const std::string& to, std::int64_t offset, std::optional<std::int64_t> limit) {
  auto present = kept_objects_present(db, kTotals);
  if (auto* err = std::get_if<std::string>(&present)) return *err;
  if (!std::get<bool>(present)) {
    auto worth = worth_building(db, from, to);
    if (auto* err = std::get_if<std::string>(&worth)) return *err;
    if (!std::get<bool>(worth)) return std::optional<KeptStatement>();
    if (pending_ahead(kTotals)) return std::string(kBuildAheadPending);
    if (auto err = ensure_kept(db, kTotals, build_whole)) return *err;
  }
  if (auto err = refresh_stale(db)) return *err;

  Statement st(db, "SELECT date, line_count, billed, received, commission, deferred, magnitude, odd"
                   " FROM temp.barber_day_totals WHERE barber_id = ?1 AND date >= ?2 AND date <= ?3 AND date != ''"
                   " ORDER BY date");
  if (!st.prepared() || st.bind_text(1, barber_id) != SQLITE_OK || st.bind_text(2, from) != SQLITE_OK ||
      st.bind_text(3, to) != SQLITE_OK)
    return st.error();
  KeptStatement kept;
  std::int64_t sums[4] = {0, 0, 0, 0};
  double magnitude = 0;
  const std::int64_t end = limit ? offset + *limit : INT64_MAX;  // the line after the window's last
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    sqlite3_stmt* row = st.get();
    if (sqlite3_column_int64(row, 7) != 0) return std::optional<KeptStatement>();
    const std::int64_t lines = sqlite3_column_int64(row, 1);
    // The window starts on the day that holds line `offset` and ends on the one that holds its last.
    if (limit != 0 && kept.count + lines > offset && kept.count < end) {
      if (!kept.window) {
        kept.window = true;
        kept.first_day = Statement::column_text(row, 0);
        kept.before = kept.count;
      }
      kept.last_day = Statement::column_text(row, 0);
    }
    kept.count += lines;
    for (int f = 0; f < 4; ++f) sums[f] += sqlite3_column_int64(row, 2 + f);
    magnitude += sqlite3_column_double(row, 6);
  }
  if (rc != SQLITE_DONE) return st.error();
  if (magnitude >= kKeptExactBound) return std::optional<KeptStatement>();
  kept.billed = static_cast<double>(sums[0]);
  kept.received = static_cast<double>(sums[1]);
  kept.commission = static_cast<double>(sums[2]);
  kept.deferred = static_cast<double>(sums[3]);
  return std::optional<KeptStatement>(std::move(kept));
}

namespace {

/* One build in stretches, its table then filled a share at a time. The
** entries follow the visits, their lines and their debts: a write to any
** since the start makes the table go, false then, unless it is the last
** build, which builds in one pass over the rows under the final hold. */
std::variant<bool, std::string> prepare_once(DbState& state, bool last) {
  auto started = start_stretches(state, kTotals, EntryBuild::kRows, kVisitsAtOnce);
  if (auto* err = std::get_if<std::string>(&started)) return *err;
  const auto& start = std::get<std::optional<StretchStart>>(started);
  if (!start) return true;
  std::vector<std::unique_ptr<EntryBuild>> shares(state.reading_shares());
  for (auto& share : shares) share = std::make_unique<EntryBuild>();
  auto done = read_stretches_in_shares(
      state, kTotals, start->stretches, shares.size(),
      [&shares](std::size_t i, sqlite3* db, const Stretch& s) { return shares[i]->add_stretch(db, s); });
  if (auto* err = std::get_if<std::string>(&done)) return *err;
  if (!std::get<bool>(done)) return true;
  const auto& build = shares.front();
  for (std::size_t i = 1; i < shares.size(); ++i) build->merge(std::move(*shares[i])), shares[i].reset();
  build->seal();
  auto filled = fill_in_holds(state, kTotals, tables_sql(), build->size(),
                              [&build](sqlite3* db, std::size_t from, std::size_t to) { return build->write(db, from, to); });
  if (auto* err = std::get_if<std::string>(&filled)) return *err;

  auto g = state.lock_when_quiet();
  auto untouched = untouched_since(g.db(), start->journal, {"appointments", "appointment_services", "debts"});
  if (auto* err = std::get_if<std::string>(&untouched)) return *err;
  const bool kept = std::get<bool>(untouched);
  if (!kept && !last) {
    auto present = kept_objects_present(g.db(), kTotals);
    if (auto* err = std::get_if<std::string>(&present)) return *err;
    if (!std::get<bool>(present))
      if (auto err = forget_barber_kept_totals(g.db())) return *err;
    return false;
  }
  if (auto err = finish_kept(g.db(), kTotals, kept && std::get<bool>(filled), stale_triggers_sql(), build_whole))
    return *err;
  return true;
}

}  // namespace

MakingAhead making_barber_totals_ahead() { return MakingAhead{&kTotals}; }

std::optional<std::string> prepare_barber_kept_totals(DbState& state) {
  return build_in_attempts([&state](bool last) { return prepare_once(state, last); });
}

std::optional<std::string> forget_barber_kept_totals(sqlite3* db) {
  if (auto err = drop_kept_objects(db, kTotals)) return err;
  return exec_sql(db, "DROP TABLE IF EXISTS temp.barber_day_stale;");
}

}  // namespace kavelo
