#include "db/visit_kept_totals.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <unordered_map>

#include "commands/collection_values.hpp"
#include "db/builds_ahead.hpp"
#include "db/kept_stretches.hpp"
#include "db/kept_totals.hpp"
#include "db/statement.hpp"
#include "lib/db_state.hpp"

namespace kavelo {

namespace {

const char* const kCustomerTriggers[] = {"visit_customer_totals_insert", "visit_customer_totals_update",
                                         "visit_customer_totals_delete"};
const char* const kCustomerTables[] = {"visit_customer_totals"};
const KeptObjects kCustomerTotals{kCustomerTables, kCustomerTriggers};

const char* const kLineTriggers[] = {"line_day_totals_line_insert",  "line_day_totals_line_update",
                                     "line_day_totals_line_delete",  "line_day_totals_visit_insert",
                                     "line_day_totals_visit_update", "line_day_totals_visit_delete"};
const char* const kLineTables[] = {"line_day_totals"};
const KeptObjects kLineTotals{kLineTables, kLineTriggers};

const char* const kBarberMonthTriggers[] = {"line_barber_month_totals_insert", "line_barber_month_totals_update",
                                            "line_barber_month_totals_delete"};
const char* const kBarberMonthTables[] = {"line_barber_month_totals"};
const KeptObjects kBarberMonthTotals{kBarberMonthTables, kBarberMonthTriggers};

const char* const kVisitMonthTriggers[] = {"visit_month_totals_insert", "visit_month_totals_update",
                                           "visit_month_totals_delete"};
const char* const kVisitMonthTables[] = {"visit_month_totals"};
const KeptObjects kVisitMonthTotals{kVisitMonthTables, kVisitMonthTriggers};

const char* const kLineMonthTriggers[] = {"line_month_totals_line_insert",  "line_month_totals_line_update",
                                          "line_month_totals_line_delete",  "line_month_totals_visit_insert",
                                          "line_month_totals_visit_update", "line_month_totals_visit_delete"};
const char* const kLineMonthTables[] = {"line_month_totals"};
const KeptObjects kLineMonthTotals{kLineMonthTables, kLineMonthTriggers};

/* SQL: 0 when every amount is plain and the day, if any, is a text; else 1. */
std::string odd_sql(std::initializer_list<std::string> amounts, const std::string& day = "") {
  std::string all = day.empty() ? "" : "typeof(" + day + ") = 'text'";
  for (const std::string& cell : amounts) all += (all.empty() ? "" : " AND ") + plain_sql(cell);
  return "CASE WHEN " + all + " THEN 0 ELSE 1 END";
}

std::string magnitude_sql(const std::string& cell) { return "abs(" + whole_sql(cell) + ")"; }

/* What a visit brought in, over the row named by side: its first cell that holds a number. */
std::string revenue_sql(const std::string& side) {
  const std::string paid = side + ".paid_amount_syp", final_amount = side + ".final_amount";
  return "(CASE WHEN typeof(" + paid + ") IN ('integer', 'real') THEN " + paid + " WHEN typeof(" + final_amount +
         ") IN ('integer', 'real') THEN " + final_amount + " ELSE 0 END)";
}

/*
** The kept tables are kept in their key's order alone, status first, as
** every read asks for them: one tree each to write, which halved the
** builds' writing. Their keys are never null: a visit's status and day,
** a month, a quote().
*/

/* The three triggers that keep `table` after the rows of `on`, an update
** of `updated` (say " OF status, date", or "" for any) counting the row's
** old values out and its new ones in, as count(side, sign) counts them. */
using RowCount = std::string (*)(const std::string& side, const std::string& sign);
std::string kept_by_triggers(const std::string& table, const std::string& on, const std::string& updated, RowCount count) {
  return "CREATE TEMP TRIGGER " + table + "_insert AFTER INSERT ON " + on + " BEGIN " + count("NEW", "") +
         " END;"
         "CREATE TEMP TRIGGER " + table + "_update AFTER UPDATE" + updated + " ON " + on + " BEGIN " +
         count("OLD", "-") + count("NEW", "") +
         " END;"
         "CREATE TEMP TRIGGER " + table + "_delete AFTER DELETE ON " + on + " BEGIN " + count("OLD", "-") + " END;";
}

/* ---- The customers' totals ---------------------------------------------- */

/* A table's key of a visit or of a visit's lines: its columns after the
** status, their values over the row, the columns its entries are unique by,
** and the day, if any, that makes an entry odd when it is no text. */
struct EntryKey {
  const char* table;
  std::string columns, values, unique, odd_day;
};

/* The statement a trigger runs to count the visit named by side in (sign
** "") or out ("-") of the entry its key gives. */
std::string count_visit_in(const EntryKey& key, const std::string& side, const std::string& sign) {
  const std::string revenue = revenue_sql(side);
  return std::string("INSERT INTO ") + key.table + " (status, " + key.columns +
         ", visit_count, revenue, magnitude, odd) VALUES (" + side + ".status, " + key.values + ", " + sign + "1, " +
         sign + "(" + whole_sql(revenue) + "), " + sign + magnitude_sql(revenue) + ", " + sign + "(" +
         odd_sql({revenue}) + "))"
         " ON CONFLICT (" + key.unique + ") DO UPDATE SET visit_count = visit_count + excluded.visit_count,"
         " revenue = revenue + excluded.revenue, magnitude = magnitude + excluded.magnitude, odd = odd + excluded.odd;";
}

std::string count_visit(const std::string& side, const std::string& sign) {
  return count_visit_in({"visit_customer_totals", "customer_key, customer_id",
                         "quote(" + side + ".customer_id), " + side + ".customer_id", "status, customer_key", ""},
                        side, sign);
}

std::string customer_table_sql() {
  return "CREATE TEMP TABLE visit_customer_totals (status TEXT, customer_key TEXT NOT NULL, customer_id,"
         " visit_count INTEGER NOT NULL, revenue INTEGER NOT NULL, magnitude INTEGER NOT NULL, odd INTEGER NOT NULL,"
         " PRIMARY KEY (status, customer_key)) WITHOUT ROWID;";
}

std::string customer_triggers_sql() {
  return kept_by_triggers("visit_customer_totals", "main.appointments",
                          " OF status, customer_id, paid_amount_syp, final_amount", count_visit);
}

/* ---- The lines' totals -------------------------------------------------- */

/*
** The statement a trigger runs to count lines in (sign "") or out ("-"):
** those of `from` (a FROM clause with its WHERE), each named by line, on a
** visit whose date and status are given.
*/
std::string count_lines(const EntryKey& key, const std::string& line, const std::string& status,
                        const std::string& from, const std::string& sign) {
  const std::string price = line + ".price_at_time", commission = line + ".commission_amount";
  return std::string("INSERT INTO ") + key.table + " (status, " + key.columns +
         ", line_count, price, commission, magnitude, odd)"
         " SELECT " + status + ", " + key.values + ", " + sign + "count(*), " + sign + "sum(" + whole_sql(price) +
         "), " + sign + "sum(" + whole_sql(commission) + "), " + sign + "sum(" + magnitude_sql(price) + " + " +
         magnitude_sql(commission) + "), " + sign + "sum(" + odd_sql({price, commission}, key.odd_day) + ") FROM " + from +
         " GROUP BY " + key.values + " ON CONFLICT (" + key.unique +
         ") DO UPDATE SET line_count = line_count + excluded.line_count,"
         " price = price + excluded.price, commission = commission + excluded.commission,"
         " magnitude = magnitude + excluded.magnitude, odd = odd + excluded.odd;";
}

/* A table of lines' totals: its key of a line, named by line, on a visit's date. */
using LineKey = EntryKey (*)(const std::string& line, const std::string& date);

/* The line named by side on its visit if there is one (of_visit false), or
** the lines of the visit named by side. */
std::string count_lines_of(LineKey key, bool of_visit, const std::string& side, const std::string& sign) {
  const std::string line = of_visit ? "L" : side, date = of_visit ? side + ".date" : "V.date";
  const std::string from = of_visit ? "main.appointment_services AS L WHERE L.appointment_id = " + side + ".id"
                                    : "main.appointments AS V WHERE V.id = " + side + ".appointment_id";
  return count_lines(key(line, date), line, of_visit ? side + ".status" : "V.status", from, sign);
}

/* A visit's day that is no text is odd here, so that every day read is a text. */
EntryKey line_day_key(const std::string& line, const std::string& date) {
  return {"line_day_totals", "date, barber_key, barber_id", date + ", quote(" + line + ".barber_id), " + line + ".barber_id",
          "date, status, barber_key", date};
}

/* The triggers that keep a table of lines' totals by its key: they follow
** the lines (and the columns of theirs that the key reads) and their visits. */
std::string line_triggers_sql(const std::string& table, LineKey key, const std::string& line_columns) {
  const auto line = [key](const char* side, const char* sign) { return count_lines_of(key, false, side, sign); };
  const auto visit = [key](const char* side, const char* sign) { return count_lines_of(key, true, side, sign); };
  return "CREATE TEMP TRIGGER " + table + "_line_insert AFTER INSERT ON main.appointment_services BEGIN " +
         line("NEW", "") + " END;"
         "CREATE TEMP TRIGGER " + table + "_line_update AFTER UPDATE OF appointment_id, " + line_columns +
         ", price_at_time, commission_amount ON main.appointment_services BEGIN " + line("OLD", "-") +
         line("NEW", "") + " END;"
         "CREATE TEMP TRIGGER " + table + "_line_delete AFTER DELETE ON main.appointment_services BEGIN " +
         line("OLD", "-") + " END;"
         "CREATE TEMP TRIGGER " + table + "_visit_insert AFTER INSERT ON main.appointments BEGIN " + visit("NEW", "") +
         " END;"
         "CREATE TEMP TRIGGER " + table + "_visit_update AFTER UPDATE OF id, date, status ON main.appointments"
         " WHEN OLD.id IS NOT NEW.id OR OLD.date IS NOT NEW.date OR OLD.status IS NOT NEW.status BEGIN " +
         visit("OLD", "-") + visit("NEW", "") + " END;"
         "CREATE TEMP TRIGGER " + table + "_visit_delete AFTER DELETE ON main.appointments BEGIN " +
         visit("OLD", "-") + " END;";
}

std::string line_table_sql() {
  return "CREATE TEMP TABLE line_day_totals (status TEXT, date TEXT, barber_key TEXT NOT NULL, barber_id,"
         " line_count INTEGER NOT NULL, price INTEGER NOT NULL, commission INTEGER NOT NULL,"
         " magnitude INTEGER NOT NULL, odd INTEGER NOT NULL, PRIMARY KEY (status, date, barber_key)) WITHOUT ROWID;";
}

std::string line_day_triggers_sql() { return line_triggers_sql("line_day_totals", line_day_key, "barber_id"); }

/* ---- Cells as keys ------------------------------------------------------ */

struct ValueFree {
  void operator()(sqlite3_value* v) const { sqlite3_value_free(v); }
};
using ValueCopy = std::unique_ptr<sqlite3_value, ValueFree>;

/* ---- The barbers' lines by month ---------------------------------------- */

/*
** The days' entries added up by status, month and line barber, so that a
** barber's lines over years read a few hundred entries instead of one for
** each day: kept from the days' entries themselves, by triggers on them,
** and counting the days whose entry holds lines. An entry of a barber of
** another type than text or null counts as `others`, as the days' read
** counts it.
*/
const char* const kBarberMonthColumns =
    "status, month, barber_key, barber_id, line_count, price, commission, magnitude, odd, others, days";

/* What the day entry named by side adds to its month, negated by sign. */
std::string barber_month_values(const std::string& side, const std::string& sign) {
  const std::string e = side + ".";
  return e + "status, " + month_sql(e + "date") + ", " + e + "barber_key, " + e + "barber_id, " + sign + e +
         "line_count, " + sign + e + "price, " + sign + e + "commission, " + sign + e + "magnitude, " + sign + e +
         "odd, " + sign + "(typeof(" + e + "barber_id) NOT IN ('text', 'null')), " + sign + "(" + e +
         "line_count > 0 AND " + e + "date IS NOT NULL)";
}

std::string count_barber_month(const std::string& side, const std::string& sign) {
  return std::string("INSERT INTO line_barber_month_totals (") + kBarberMonthColumns + ") VALUES (" +
         barber_month_values(side, sign) +
         ") ON CONFLICT (status, barber_key, month) DO UPDATE SET line_count = line_count + excluded.line_count,"
         " price = price + excluded.price, commission = commission + excluded.commission,"
         " magnitude = magnitude + excluded.magnitude, odd = odd + excluded.odd, others = others + excluded.others,"
         " days = days + excluded.days;";
}

std::string barber_month_table_sql() {
  return "CREATE TEMP TABLE line_barber_month_totals (status TEXT, month NOT NULL, barber_key TEXT NOT NULL,"
         " barber_id, line_count INTEGER NOT NULL, price INTEGER NOT NULL, commission INTEGER NOT NULL,"
         " magnitude INTEGER NOT NULL, odd INTEGER NOT NULL, others INTEGER NOT NULL, days INTEGER NOT NULL,"
         " PRIMARY KEY (status, month, barber_key)) WITHOUT ROWID;";
}

std::string barber_month_triggers_sql() {
  return kept_by_triggers("line_barber_month_totals", "line_day_totals", "", count_barber_month);
}

/* The barbers' months as the days' entries add up, each entry's month
** told apart as the table's key tells it: by its status, month and
** barber_key. A sum beyond 64 bits fails, as sum() would. */
class BarberMonths {
 public:
  static constexpr int kSums = 7;  // line_count, price, commission, magnitude, odd, others, days

  bool add(sqlite3_value* status, sqlite3_value* month, const std::string& barber_key, sqlite3_value* barber_id,
           const std::int64_t (&sums)[kSums]) {
    key_.clear();
    append_key(key_, status);
    append_key(key_, month);
    key_ += barber_key;
    auto [it, fresh] = numbers_.try_emplace(key_, months_.size());
    if (fresh)
      months_.push_back({ValueCopy(sqlite3_value_dup(status)), ValueCopy(sqlite3_value_dup(month)), barber_key,
                         ValueCopy(sqlite3_value_dup(barber_id)), {}});
    Month& m = months_[it->second];
    for (int k = 0; k < kSums; ++k)
      if (__builtin_add_overflow(m.sums[k], sums[k], &m.sums[k])) return false;
    return true;
  }

  std::size_t size() const { return months_.size(); }

  std::optional<std::string> write(sqlite3* db, std::size_t from, std::size_t to) const {
    Statement put(db, std::string("INSERT INTO line_barber_month_totals (") + kBarberMonthColumns +
                          ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    if (!put.prepared()) return put.error();
    for (std::size_t i = from; i < to; ++i) {
      const Month& m = months_[i];
      sqlite3_reset(put.get());
      sqlite3_bind_value(put.get(), 1, m.status.get());
      sqlite3_bind_value(put.get(), 2, m.month.get());
      put.bind_text(3, m.barber_key);
      sqlite3_bind_value(put.get(), 4, m.barber_id.get());
      for (int k = 0; k < kSums; ++k) sqlite3_bind_int64(put.get(), 5 + k, m.sums[k]);
      if (put.step() != SQLITE_DONE) return put.error();
    }
    return std::nullopt;
  }

 private:
  struct Month {
    ValueCopy status, month;
    std::string barber_key;
    ValueCopy barber_id;
    std::int64_t sums[kSums];
  };
  std::string key_;
  std::unordered_map<std::string, std::size_t> numbers_;
  std::vector<Month> months_;
};

/* The table filled from the days' entries, with the triggers that follow
** them: the entries added up here as the table gives them, rather than
** sorted for a GROUP BY, which took most of the time. */
std::optional<std::string> build_barber_months(sqlite3* db) {
  if (auto err = exec_sql(db, barber_month_table_sql())) return err;
  BarberMonths months;
  {
    Statement days(db, "SELECT status, " + month_sql("date") +
                           ", barber_key, barber_id, line_count, price, commission, magnitude, odd,"
                           " typeof(barber_id) NOT IN ('text', 'null'), line_count > 0 AND date IS NOT NULL"
                           " FROM temp.line_day_totals");
    if (!days.prepared()) return days.error();
    int rc;
    std::int64_t sums[BarberMonths::kSums];
    while ((rc = days.step()) == SQLITE_ROW) {
      sqlite3_stmt* st = days.get();
      for (int k = 0; k < BarberMonths::kSums; ++k) sums[k] = sqlite3_column_int64(st, 4 + k);
      if (!months.add(sqlite3_column_value(st, 0), sqlite3_column_value(st, 1), Statement::column_text(st, 2),
                      sqlite3_column_value(st, 3), sums))
        return std::string("integer overflow");
    }
    if (rc != SQLITE_DONE) return days.error();
  }
  if (auto err = months.write(db, 0, months.size())) return err;
  return exec_sql(db, barber_month_triggers_sql());
}

/* ---- The months' totals ------------------------------------------------- */

/* Who did the work of the visit named by side: the barber who took over, else the one booked. */
std::string worker_sql(const std::string& side) {
  return "coalesce(" + side + ".actual_barber_id, " + side + ".barber_id)";
}

/* The visit's group within its month: quote() tells values of every type apart, and a comma them. */
std::string visit_group_key_sql(const std::string& side) {
  return "quote(" + side + ".is_walk_in) || ',' || quote(" + worker_sql(side) + ")";
}

std::string count_visit_month(const std::string& side, const std::string& sign) {
  return count_visit_in({"visit_month_totals", "month, group_key, is_walk_in, worker",
                         month_sql(side + ".date") + ", " + visit_group_key_sql(side) + ", " + side + ".is_walk_in, " +
                             worker_sql(side),
                         "status, month, group_key", ""},
                        side, sign);
}

std::string visit_month_table_sql() {
  return "CREATE TEMP TABLE visit_month_totals (status TEXT, month NOT NULL, group_key TEXT NOT NULL, is_walk_in,"
         " worker, visit_count INTEGER NOT NULL, revenue INTEGER NOT NULL, magnitude INTEGER NOT NULL,"
         " odd INTEGER NOT NULL, PRIMARY KEY (status, month, group_key)) WITHOUT ROWID;";
}

std::string visit_month_triggers_sql() {
  return kept_by_triggers("visit_month_totals", "main.appointments",
                          " OF status, date, is_walk_in, actual_barber_id, barber_id, paid_amount_syp, final_amount",
                          count_visit_month);
}

EntryKey line_month_key(const std::string& line, const std::string& date) {
  return {"line_month_totals", "month, service_key, service_id",
          month_sql(date) + ", quote(" + line + ".service_id), " + line + ".service_id", "status, month, service_key", ""};
}

std::string line_month_table_sql() {
  return "CREATE TEMP TABLE line_month_totals (status TEXT, month NOT NULL, service_key TEXT NOT NULL, service_id,"
         " line_count INTEGER NOT NULL, price INTEGER NOT NULL, commission INTEGER NOT NULL,"
         " magnitude INTEGER NOT NULL, odd INTEGER NOT NULL, PRIMARY KEY (status, month, service_key)) WITHOUT ROWID;";
}

std::string line_month_triggers_sql() { return line_triggers_sql("line_month_totals", line_month_key, "service_id"); }

/* ---- The builds --------------------------------------------------------- */

/* The different values of some adjacent cells, numbered in the order met,
** each with copies of its cells and, when asked, the quote() of the last. */
class Interned {
 public:
  Interned(int first, int cells, int quoted = -1) : first_(first), cells_(cells), quoted_(quoted) {}

  std::uint32_t number(sqlite3_stmt* st) {
    key_.clear();
    for (int c = 0; c < cells_; ++c) append_key(key_, st, first_ + c);
    // Rows mostly come a value at a time: the one before is compared first.
    if (!values_.empty() && key_ == last_) return last_number_;
    auto [it, fresh] = numbers_.try_emplace(key_, static_cast<std::uint32_t>(values_.size()));
    last_ = key_;
    last_number_ = it->second;
    if (fresh) {
      Value& v = values_.emplace_back();
      for (int c = 0; c < cells_; ++c) v.cells.emplace_back(sqlite3_value_dup(sqlite3_column_value(st, first_ + c)));
      if (quoted_ >= 0) v.quoted = Statement::column_text(st, quoted_);
      v.text = sqlite3_column_type(st, first_) == SQLITE_TEXT;
    }
    return it->second;
  }

  /* Binds the value's cells, then its quote() when there is one, from parameter p on. */
  bool bind(sqlite3_stmt* put, std::uint32_t number, int& p) const {
    const Value& v = values_[number];
    for (const ValueCopy& cell : v.cells) sqlite3_bind_value(put, ++p, cell.get());
    return quoted_ < 0 || sqlite3_bind_text(put, ++p, v.quoted.c_str(), -1, SQLITE_STATIC) == SQLITE_OK;
  }

  /* Whether the value's first cell is a text. */
  bool text(std::uint32_t number) const { return values_[number].text; }

  sqlite3_value* cell(std::uint32_t number, int c) const { return values_[number].cells[c].get(); }
  const std::string& quoted(std::uint32_t number) const { return values_[number].quoted; }

  /* Takes over the values of another, in the order it met them: the
  ** number here of each of its numbers. */
  std::vector<std::uint32_t> adopt(Interned&& other) {
    std::vector<const std::string*> keys(other.values_.size());
    for (const auto& [key, number] : other.numbers_) keys[number] = &key;
    std::vector<std::uint32_t> numbers(keys.size());
    for (std::size_t theirs = 0; theirs < keys.size(); ++theirs) {
      auto [it, fresh] = numbers_.try_emplace(*keys[theirs], static_cast<std::uint32_t>(values_.size()));
      if (fresh) values_.push_back(std::move(other.values_[theirs]));
      numbers[theirs] = it->second;
    }
    return numbers;
  }

 private:
  struct Value {
    std::vector<ValueCopy> cells;
    std::string quoted;
    bool text = false;
  };
  int first_, cells_, quoted_;
  std::string key_, last_;
  std::uint32_t last_number_ = 0;
  std::unordered_map<std::string, std::uint32_t> numbers_;
  std::vector<Value> values_;
};

/* What one entry of a build adds up. */
struct Sums {
  std::int64_t count = 0, magnitude = 0, odd = 0;
  std::int64_t amounts[2] = {0, 0};

  Sums& operator+=(const Sums& other) {
    count += other.count;
    magnitude += other.magnitude;
    odd += other.odd;
    for (int a = 0; a < 2; ++a) amounts[a] += other.amounts[a];
    return *this;
  }

  /* A row's amounts from column `first` on, added as the triggers add them
  ** (a cell that is not plain adds 0); false when one is not plain. */
  bool add(sqlite3_stmt* st, int first, int count_of) {
    ++count;
    bool plain = true;
    for (int a = 0; a < count_of; ++a) {
      std::int64_t whole = 0;
      if (plain_amount(st, first + a, whole)) {
        amounts[a] += whole;
        magnitude += whole < 0 ? -whole : whole;
      } else plain = false;
    }
    return plain;
  }
};

/* The entries of a build by a pair of numbers of two Interned, written to
** their table at the end. */
class Tally {
 public:
  Tally(const Interned& outer, const Interned& inner, int amounts) : outer_(outer), inner_(inner), amounts_(amounts) {}

  Sums& at(std::uint32_t outer, std::uint32_t inner) {
    const std::uint64_t key = (static_cast<std::uint64_t>(outer) << 32) | inner;
    if (at_ && key == last_) return *at_;  // rows mostly come a key at a time
    last_ = key;
    return *(at_ = &entries_[key]);
  }

  /* Adds another's entries, its values numbered here as outer and inner tell. */
  void add(const Tally& other, const std::vector<std::uint32_t>& outer, const std::vector<std::uint32_t>& inner) {
    for (const auto& [key, sums] : other.entries_)
      entries_[(static_cast<std::uint64_t>(outer[key >> 32]) << 32) | inner[static_cast<std::uint32_t>(key)]] += sums;
    at_ = nullptr;
  }

  /* The entries put in the order they are written: the order the outer
  ** values were met, so that the table's index grows at a few places rather
  ** than everywhere. Once every row is added. */
  void seal() {
    ordered_.clear();
    ordered_.reserve(entries_.size());
    for (const auto& [key, sums] : entries_) ordered_.emplace_back(key, &sums);
    std::sort(ordered_.begin(), ordered_.end());
  }

  std::size_t size() const { return ordered_.size(); }

  /* Each entry, once sealed, as each(outer number, inner number, sums). */
  template <class Each>
  void each(Each each) const {
    for (const auto& [key, e] : ordered_) each(static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key), *e);
  }

  /* The entries from `from` up to `to` of that order through insert, whose
  ** parameters are the outer value's cells, the inner one's and its quote(),
  ** the count, the sums, the magnitude and the odd count. */
  std::optional<std::string> write(sqlite3* db, const std::string& insert, std::size_t from, std::size_t to) const {
    Statement put(db, insert);
    if (!put.prepared()) return put.error();
    for (std::size_t k = from; k < to; ++k) {
      const auto& [key, e] = ordered_[k];
      sqlite3_reset(put.get());
      int p = 0;
      outer_.bind(put.get(), static_cast<std::uint32_t>(key >> 32), p);
      if (!inner_.bind(put.get(), static_cast<std::uint32_t>(key), p)) return put.error();
      sqlite3_bind_int64(put.get(), ++p, e->count);
      for (int a = 0; a < amounts_; ++a) sqlite3_bind_int64(put.get(), ++p, e->amounts[a]);
      sqlite3_bind_int64(put.get(), ++p, e->magnitude);
      sqlite3_bind_int64(put.get(), ++p, e->odd);
      if (put.step() != SQLITE_DONE) return put.error();
    }
    return std::nullopt;
  }

 private:
  const Interned& outer_;
  const Interned& inner_;
  int amounts_;
  std::unordered_map<std::uint64_t, Sums> entries_;
  std::vector<std::pair<std::uint64_t, const Sums*>> ordered_;
  std::uint64_t last_ = 0;
  Sums* at_ = nullptr;
};

/* Runs a statement over a stretch of rowids (its ?1 and ?2), handing each row to `each`. */
template <class Each>
std::optional<std::string> each_row(sqlite3* db, const std::string& sql, const Stretch& stretch, Each each) {
  Statement rows(db, sql);
  if (!rows.prepared()) return rows.error();
  sqlite3_bind_int64(rows.get(), 1, stretch.from);
  sqlite3_bind_int64(rows.get(), 2, stretch.to);
  int rc;
  while ((rc = rows.step()) == SQLITE_ROW) each(rows.get());
  if (rc != SQLITE_DONE) return rows.error();
  return std::nullopt;
}

/*
** What a table's build reads of each row of `from`, a stretch of rowids
** (?1, ?2) of its rows at a time: the cells of the outer value of its key,
** those of the inner one and their quote() (the entries' key), then the
** amounts; and how it writes its entries, with its table and triggers.
** Tables over the same rows read them in one statement, their cells side
** by side.
*/
struct BuildRows {
  const char* rows;
  const char* from;   // the rows joined as the cells name them
  const char* rowid;  // the rowid the stretches bound
  std::string (*cells)();
  int outer_cells, inner_cells, amounts;
  bool outer_day;  // the outer value's first cell is a day, which must be a text
  std::string (*table)();     // the table and its indexes
  std::string (*triggers)();  // what keeps it
  const char* insert;
  const KeptObjects& objects;
};

/* A table's entries as they are added up, a stretch of its rows at a time,
** from its cells at column `first` on; then written, with their table and
** triggers at once or a share at a time. */
class TallyBuild {
 public:
  TallyBuild(const BuildRows& rows, int first) : rows_(rows), first_(first) {}

  int cells() const { return rows_.outer_cells + rows_.inner_cells + 1 + rows_.amounts; }

  void add(sqlite3_stmt* st) {
    const std::uint32_t outer = outer_.number(st);
    Sums& e = tally_.at(outer, inner_.number(st));
    // A day that is no text is odd, so that every day a read counts is a text.
    if (!e.add(st, first_ + rows_.outer_cells + rows_.inner_cells + 1, rows_.amounts) ||
        (rows_.outer_day && !outer_.text(outer)))
      ++e.odd;
  }

  /* Takes in what another build of the same table added up. */
  void merge(TallyBuild&& other) {
    const auto outer = outer_.adopt(std::move(other.outer_));
    const auto inner = inner_.adopt(std::move(other.inner_));
    tally_.add(other.tally_, outer, inner);
  }

  void seal() { tally_.seal(); }
  std::size_t size() const { return tally_.size(); }

  /* Each entry, once sealed, as each(its outer value's cells, the inner one's, its quote(), the sums). */
  template <class Each>
  void each(Each each) const {
    tally_.each([&](std::uint32_t outer, std::uint32_t inner, const Sums& sums) {
      each([&](int c) { return outer_.cell(outer, c); }, inner_.cell(inner, 0), inner_.quoted(inner), sums);
    });
  }

  /* Once sealed: the table with its triggers and every entry. */
  std::optional<std::string> write(sqlite3* db) const {
    if (auto err = exec_sql(db, rows_.table() + rows_.triggers())) return err;
    return tally_.write(db, rows_.insert, 0, tally_.size());
  }

  std::optional<std::string> write(sqlite3* db, std::size_t from, std::size_t to) const {
    return tally_.write(db, rows_.insert, from, to);
  }

 private:
  const BuildRows& rows_;
  int first_;
  Interned outer_{first_, rows_.outer_cells},
      inner_{first_ + rows_.outer_cells, rows_.inner_cells, first_ + rows_.outer_cells + rows_.inner_cells};
  Tally tally_{outer_, inner_, rows_.amounts};
};

/* The builds of some tables over the same rows, fed by one statement. */
class SharedBuild {
 public:
  explicit SharedBuild(std::initializer_list<const BuildRows*> tables) {
    std::string cells;
    int first = 0;
    for (const BuildRows* rows : tables) {
      cells += (cells.empty() ? "" : ", ") + rows->cells();
      first += builds_.emplace_back(std::make_unique<TallyBuild>(*rows, first))->cells();
    }
    const BuildRows& any = **tables.begin();
    select_ = std::string("SELECT ") + cells + " FROM " + any.from + " WHERE " + any.rowid + " >= ?1 AND " + any.rowid +
              " < ?2";
  }

  std::optional<std::string> add(sqlite3* db, const Stretch& stretch) {
    return each_row(db, select_, stretch, [this](sqlite3_stmt* st) {
      for (auto& build : builds_) build->add(st);
    });
  }

  /* Takes in what another build of the same tables added up, of rows after its own. */
  void merge(SharedBuild&& other) {
    for (std::size_t i = 0; i < builds_.size(); ++i) builds_[i]->merge(std::move(*other.builds_[i]));
  }

  void seal() {
    for (auto& build : builds_) build->seal();
  }

  const TallyBuild& build(std::size_t i) const { return *builds_[i]; }

 private:
  std::vector<std::unique_ptr<TallyBuild>> builds_;
  std::string select_;
};

const char* const kVisitsFrom = "main.appointments";
const char* const kLinesFrom = "main.appointment_services AS L JOIN main.appointments AS V ON V.id = L.appointment_id";

/* The customers' totals. */
const BuildRows kCustomerRows{
    "appointments", kVisitsFrom, "rowid",
    [] { return "status, customer_id, quote(customer_id), " + revenue_sql("main.appointments"); },
    1, 1, 1, false, customer_table_sql, customer_triggers_sql,
    "INSERT INTO visit_customer_totals (status, customer_id, customer_key, visit_count, revenue, magnitude, odd)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
    kCustomerTotals};

/* The lines' totals from the lines joined to their visits, in the lines' order. The day's month
** comes with its day, for the barbers' months added up from these entries; it is not written. */
const BuildRows kLineRows{
    "appointment_services", kLinesFrom, "L.rowid",
    [] { return "V.date, V.status, " + month_sql("V.date") + ", L.barber_id, quote(L.barber_id), L.price_at_time,"
                " L.commission_amount"; },
    3, 1, 2, true, line_table_sql, line_day_triggers_sql,
    "INSERT INTO line_day_totals (date, status, barber_id, barber_key, line_count, price, commission, magnitude, odd)"
    " VALUES (?1, ?2, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
    kLineTotals};

/* The barbers' months of a build of the days' entries (kLineRows), as build_barber_months adds them up
** from the table: the visits' days and statuses are texts by their columns' type, so each entry's are
** as the table holds them. */
bool add_barber_months(const TallyBuild& days, BarberMonths& months) {
  bool added = true;
  days.each([&](auto day, sqlite3_value* barber_id, const std::string& barber_key, const Sums& e) {
    const int type = sqlite3_value_type(barber_id);
    const std::int64_t sums[BarberMonths::kSums] = {
        e.count, e.amounts[0], e.amounts[1], e.magnitude, e.odd, type != SQLITE_TEXT && type != SQLITE_NULL,
        e.count > 0 && sqlite3_value_type(day(0)) != SQLITE_NULL};
    added = added && months.add(day(1), day(2), barber_key, barber_id, sums);
  });
  return added;
}

/* The visits' totals by month, walk-in and who did the work. */
const BuildRows kVisitMonthRows{
    "appointments", kVisitsFrom, "rowid",
    [] {
      const std::string v = "main.appointments";
      return "status, " + month_sql("date") + ", is_walk_in, " + worker_sql(v) + ", " + visit_group_key_sql(v) + ", " +
             revenue_sql(v);
    },
    2, 2, 1, false, visit_month_table_sql, visit_month_triggers_sql,
    "INSERT INTO visit_month_totals (status, month, is_walk_in, worker, group_key, visit_count, revenue, magnitude, odd)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
    kVisitMonthTotals};

/* The lines' totals by their visits' month and their service. */
const BuildRows kLineMonthRows{
    "appointment_services", kLinesFrom, "L.rowid",
    [] {
      return "V.status, " + month_sql("V.date") + ", L.service_id, quote(L.service_id), L.price_at_time,"
             " L.commission_amount";
    },
    2, 1, 2, false, line_month_table_sql, line_month_triggers_sql,
    "INSERT INTO line_month_totals (status, month, service_id, service_key, line_count, price, commission, magnitude,"
    " odd) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
    kLineMonthTotals};

/* A build in one pass over every row, inside the caller's transaction. */
template <const BuildRows& rows>
std::optional<std::string> build_whole(sqlite3* db) {
  SharedBuild build({&rows});
  if (auto err = build.add(db, kEveryRowid)) return err;
  build.seal();
  return build.build(0).write(db);
}

const SqlStep build_customer_totals = build_whole<kCustomerRows>;
const SqlStep build_line_totals = build_whole<kLineRows>;
const SqlStep build_visit_month_totals = build_whole<kVisitMonthRows>;
const SqlStep build_line_month_totals = build_whole<kLineMonthRows>;

/*
** One build in stretches (db/kept_stretches.hpp) of two tables over the
** same rows, each row read once for both, then each table filled a share
** at a time. Every table follows the visits and their lines, so a write to
** either since the start makes this build's tables go: false then, unless
** it is the last, which builds each table in one pass over the rows under
** the final hold. A table a read built meanwhile is left as it is. With
** barber_months, the second table is the days' entries, from which the
** barbers' months are added up and written too, then kept with them.
*/
std::variant<bool, std::string> prepare_once(DbState& state, const BuildRows& one, const SqlStep& one_whole,
                                             const BuildRows& other, const SqlStep& other_whole, bool barber_months,
                                             bool last) {
  // Both tables' objects: the stretches stop once both are there.
  std::vector<const char*> tables, triggers;
  for (const BuildRows* rows : {&one, &other}) {
    tables.insert(tables.end(), rows->objects.tables.begin(), rows->objects.tables.end());
    triggers.insert(triggers.end(), rows->objects.triggers.begin(), rows->objects.triggers.end());
  }
  const KeptObjects both{tables, triggers};
  auto started = start_stretches(state, both, one.rows);
  if (auto* err = std::get_if<std::string>(&started)) return *err;
  const auto& start = std::get<std::optional<StretchStart>>(started);
  if (!start) return true;
  // Each share of the rows adds up on its own, then the later shares are put into the first.
  std::vector<std::unique_ptr<SharedBuild>> shares(state.reading_shares());
  for (auto& share : shares)
    share = std::make_unique<SharedBuild>(std::initializer_list<const BuildRows*>{&one, &other});
  auto done = read_stretches_in_shares(
      state, both, start->stretches, shares.size(),
      [&shares](std::size_t i, sqlite3* db, const Stretch& s) { return shares[i]->add(db, s); });
  if (auto* err = std::get_if<std::string>(&done)) return *err;
  if (!std::get<bool>(done)) return true;
  const auto& build = shares.front();
  for (std::size_t i = 1; i < shares.size(); ++i) build->merge(std::move(*shares[i])), shares[i].reset();
  build->seal();

  const BuildRows* rows[] = {&one, &other};
  const SqlStep wholes[] = {one_whole, other_whole};
  bool filled[2];
  for (std::size_t i = 0; i < 2; ++i) {
    const TallyBuild& tally = build->build(i);
    auto fill = fill_in_holds(state, rows[i]->objects, rows[i]->table(), tally.size(),
                              [&tally](sqlite3* db, std::size_t from, std::size_t to) { return tally.write(db, from, to); });
    if (auto* err = std::get_if<std::string>(&fill)) return *err;
    filled[i] = std::get<bool>(fill);
  }
  BarberMonths months;
  bool months_filled = false;
  if (barber_months) {
    if (!add_barber_months(build->build(1), months)) return std::string("integer overflow");
    auto fill = fill_in_holds(state, kBarberMonthTotals, barber_month_table_sql(), months.size(),
                              [&months](sqlite3* db, std::size_t from, std::size_t to) { return months.write(db, from, to); });
    if (auto* err = std::get_if<std::string>(&fill)) return *err;
    months_filled = std::get<bool>(fill);
  }

  auto g = state.lock_when_quiet();
  auto untouched = untouched_since(g.db(), start->journal, {"appointments", "appointment_services"});
  if (auto* err = std::get_if<std::string>(&untouched)) return *err;
  const bool kept = std::get<bool>(untouched);
  for (std::size_t i = 0; i < 2; ++i) {
    const KeptObjects& objects = rows[i]->objects;
    if (!kept && !last) {
      auto present = kept_objects_present(g.db(), objects);
      if (auto* err = std::get_if<std::string>(&present)) return *err;
      if (!std::get<bool>(present))
        if (auto err = drop_kept_objects(g.db(), objects)) return *err;
    } else if (auto err = finish_kept(g.db(), objects, kept && filled[i], rows[i]->triggers(), wholes[i])) {
      return *err;
    }
  }
  if (barber_months) {
    // After the days' entries, which its triggers follow; made from them when they were made again.
    if (!kept && !last) {
      auto present = kept_objects_present(g.db(), kBarberMonthTotals);
      if (auto* err = std::get_if<std::string>(&present)) return *err;
      if (!std::get<bool>(present))
        if (auto err = drop_kept_objects(g.db(), kBarberMonthTotals)) return *err;
    } else if (auto err = finish_kept(g.db(), kBarberMonthTotals, kept && months_filled, barber_month_triggers_sql(),
                                      build_barber_months)) {
      return *err;
    }
  }
  return kept || last;
}

std::optional<std::string> prepare(DbState& state, const BuildRows& one, const SqlStep& one_whole,
                                   const BuildRows& other, const SqlStep& other_whole, bool barber_months) {
  const MakingAhead making{&one.objects, &other.objects};
  return build_in_attempts(
      [&](bool last) { return prepare_once(state, one, one_whole, other, other_whole, barber_months, last); });
}

/* ---- The reads ---------------------------------------------------------- */

/* " AND date OP ?n" for each bound, the days bound after the status. */
std::string date_terms(const VisitPeriod& period) {
  std::string sql;
  for (std::size_t i = 0; i < period.dates.size(); ++i)
    sql += " AND date " + period.dates[i].first + " ?" + std::to_string(i + 2);
  return sql;
}

/* The status, and the days when the statement reads them. */
bool bind_period(Statement& st, const VisitPeriod& period) {
  if (!st.prepared() || st.bind_text(1, period.status) != SQLITE_OK) return false;
  if (sqlite3_bind_parameter_count(st.get()) == 1) return true;
  for (std::size_t i = 0; i < period.dates.size(); ++i)
    if (st.bind_text(static_cast<int>(i) + 2, period.dates[i].second) != SQLITE_OK) return false;
  return true;
}

/* What lies outside a bound, as the index on (status, date) reads it. */
const char* outside(const std::string& op) {
  if (op == "<") return "date >= ?2";
  if (op == "<=") return "date > ?2";
  if (op == ">") return "date <= ?2";
  if (op == ">=") return "date < ?2";
  if (op == "!=") return "date = ?2";
  return nullptr;  // "=": outside on both sides
}

/* Whether a visit of the status lies outside the period, one index probe
** per side (a visit's date is never null: the table says NOT NULL). */
std::variant<bool, std::string> any_outside(sqlite3* db, const VisitPeriod& period) {
  std::vector<std::pair<std::string, const std::string*>> probes;
  for (const auto& [op, day] : period.dates) {
    if (const char* side = outside(op)) probes.emplace_back(side, &day);
    else {
      probes.emplace_back("date < ?2", &day);
      probes.emplace_back("date > ?2", &day);
    }
  }
  for (const auto& [term, day] : probes) {
    Statement st(db, "SELECT EXISTS (SELECT 1 FROM main.appointments WHERE status = ?1 AND " + term + ")");
    if (!st.prepared() || st.bind_text(1, period.status) != SQLITE_OK || st.bind_text(2, *day) != SQLITE_OK)
      return st.error();
    if (st.step() != SQLITE_ROW) return st.error();
    if (sqlite3_column_int(st.get(), 0)) return true;
  }
  return false;
}

/*
** Runs a read over a kept table: columns 0.. hold the count, the sums
** (`sums` of them), the magnitude, the odd count, the cells of other types
** and the days, then the group's cell when grouped; nothing when any row
** it covers cannot be answered exactly. Its parameters are the period's,
** then the barber's when it names one.
*/
KeptAnswer read_groups(Statement& st, int sums, bool grouped) {
  const int magnitude = 1 + sums, odd = magnitude + 1, others = odd + 1, days = others + 1, group = days + 1;
  std::optional<RowWriter> writer;
  if (grouped) writer.emplace(st.get(), group);
  std::vector<KeptGroup> out;
  double size = 0;
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    if (sqlite3_column_int64(st.get(), odd) != 0 || sqlite3_column_int64(st.get(), others) != 0)
      return std::optional<std::vector<KeptGroup>>();
    size += sqlite3_column_double(st.get(), magnitude);
    KeptGroup& g = out.emplace_back();
    if (writer) writer->row_to_json(g.values);
    else g.values = "{}";
    g.count = sqlite3_column_int64(st.get(), 0);
    g.days = sqlite3_column_int64(st.get(), days);
    for (int s = 0; s < sums; ++s) g.sums.push_back(static_cast<double>(sqlite3_column_int64(st.get(), 1 + s)));
  }
  if (rc != SQLITE_DONE) return st.error();
  if (size >= kKeptExactBound) return std::optional<std::vector<KeptGroup>>();
  return std::optional<std::vector<KeptGroup>>(std::move(out));
}

KeptAnswer read_groups(sqlite3* db, const std::string& sql, const VisitPeriod& period, int sums, bool grouped,
                       const std::string* barber = nullptr) {
  Statement st(db, sql);
  if (!bind_period(st, period)) return st.error();
  if (barber && st.bind_text(static_cast<int>(period.dates.size()) + 2, *barber) != SQLITE_OK) return st.error();
  return read_groups(st, sums, grouped);
}

/* A table of totals is worth building for a read over at least half of the
** visits: a shorter period costs less read from its rows through the index
** on (status, date). The largest rowid stands for how many visits there are. */
std::variant<bool, std::string> worth_building(sqlite3* db, const VisitPeriod& period) {
  Statement st(db, "SELECT (SELECT count(*) FROM main.appointments WHERE status = ?1" + date_terms(period) +
                       ") * 2 >= coalesce((SELECT max(rowid) FROM main.appointments), 0)");
  if (!bind_period(st, period)) return st.error();
  if (st.step() != SQLITE_ROW) return st.error();
  return sqlite3_column_int(st.get(), 0) != 0;
}

/* The kept table is there, or is built now when the read is worth it;
** false when the read is left to the rows. */
std::variant<bool, std::string> kept_for(sqlite3* db, const KeptObjects& objects, const SqlStep& build,
                                         const VisitPeriod& period) {
  auto present = kept_objects_present(db, objects);
  if (auto* err = std::get_if<std::string>(&present)) return *err;
  if (std::get<bool>(present)) return true;
  auto worth = worth_building(db, period);
  if (!std::holds_alternative<bool>(worth) || !std::get<bool>(worth)) return worth;
  if (pending_ahead(objects)) return std::string(kBuildAheadPending);
  if (auto err = ensure_kept(db, objects, build)) return *err;
  return true;
}

/* ---- The months' reads --------------------------------------------------- */

/* A kept table of months and the rows it stands for. */
struct MonthTable {
  const KeptObjects& objects;
  const SqlStep& build;
  const char* count;     // its count column
  const char* kept;      // its count and sums
  const char* rows;      // the FROM of the rows, their visit named V
  const char* amounts;   // the rows' amounts, as the kept sums add them
  int sums;
};

const MonthTable kVisitMonths{kVisitMonthTotals, build_visit_month_totals, "visit_count", "visit_count, revenue",
                              "main.appointments AS V", nullptr, 1};
const MonthTable kLineMonths{kLineMonthTotals, build_line_month_totals, "line_count", "line_count, price, commission",
                             "main.appointment_services AS L JOIN main.appointments AS V ON V.id = L.appointment_id",
                             "L.price_at_time, L.commission_amount", 2};

/* The group's cell in the kept table and over the rows, and its name in the answer. */
struct MonthCell {
  std::string kept, rows, name;
};
MonthCell month_cell(MonthGroup group) {
  switch (group) {
    case MonthGroup::walk_in:
      return {"is_walk_in", "V.is_walk_in", "visit.is_walk_in"};
    case MonthGroup::worker:
      return {"worker", worker_sql("V"), "visit.actual_barber_id??visit.barber_id"};
    case MonthGroup::service:
      return {"service_id", "L.service_id", "line.service_id"};
    case MonthGroup::none:
      break;
  }
  return {};
}

/* An answer's groups as they are added up, by their values as written. */
struct MonthSums {
  std::map<std::string, KeptGroup> groups;
  double magnitude = 0;
};

/* The kept months wholly inside the period; false when one holds an odd amount. */
std::variant<bool, std::string> add_kept_months(sqlite3* db, const MonthTable& table, const VisitPeriod& period,
                                                const MonthCell& cell, MonthSums& out) {
  Statement st(db, std::string("SELECT ") + table.kept + ", magnitude, odd" +
                       (cell.name.empty() ? "" : ", " + cell.kept + " AS " + quoted_identifier(cell.name)) + " FROM temp." +
                       table.objects.tables[0] + " WHERE status = ?1 AND " + inside_month_sql("month", period.dates, 2));
  if (!bind_period(st, period)) return st.error();
  const int magnitude = 1 + table.sums, odd = magnitude + 1;
  std::optional<RowWriter> writer;
  if (!cell.name.empty()) writer.emplace(st.get(), odd + 1);
  // A group's cell comes again month after month: found by its bytes, its values are written once.
  std::unordered_map<std::string, KeptGroup*> met;
  std::string cells, values = "{}";
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    if (sqlite3_column_int64(st.get(), 0) == 0) continue;
    if (sqlite3_column_int64(st.get(), odd) != 0) return false;
    out.magnitude += sqlite3_column_double(st.get(), magnitude);
    cells.clear();
    if (writer) append_key(cells, st.get(), odd + 1);
    KeptGroup*& g = met[cells];
    if (!g) {
      if (writer) writer->row_to_json(values = "");
      g = &out.groups[values];
      g->sums.resize(static_cast<std::size_t>(table.sums));
    }
    g->count += sqlite3_column_int64(st.get(), 0);
    for (int s = 0; s < table.sums; ++s) g->sums[s] += static_cast<double>(sqlite3_column_int64(st.get(), 1 + s));
  }
  if (rc != SQLITE_DONE) return st.error();
  return true;
}

/* The period's rows of one month that is not wholly inside it; false when one holds an odd amount. */
std::variant<bool, std::string> add_edge_rows(sqlite3* db, const MonthTable& table, const VisitPeriod& period,
                                              const MonthCell& cell, const MonthSpan& span, MonthSums& out) {
  const std::string amounts = table.amounts ? table.amounts : revenue_sql("V");
  const int after = static_cast<int>(period.dates.size()) + 2;
  std::string sql = "SELECT " + amounts + (cell.name.empty() ? "" : ", " + cell.rows + " AS " + quoted_identifier(cell.name)) +
                    " FROM " + table.rows + " WHERE V.status = ?1";
  // The period's own bounds are only checked (+): the index reads the month alone.
  for (std::size_t i = 0; i < period.dates.size(); ++i)
    sql += " AND +V.date " + period.dates[i].first + " ?" + std::to_string(i + 2);
  sql += span_sql("V.date", span, after) + " AND NOT (" + inside_month_sql(month_sql("V.date"), period.dates, 2) + ")";
  Statement st(db, sql);
  if (!bind_period(st, period) || !bind_span(st.get(), span, after)) return st.error();
  std::optional<RowWriter> writer;
  if (!cell.name.empty()) writer.emplace(st.get(), table.sums);
  std::string values = "{}";
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    if (writer) writer->row_to_json(values = "");
    KeptGroup& g = out.groups[values];
    ++g.count;
    g.sums.resize(static_cast<std::size_t>(table.sums));
    for (int s = 0; s < table.sums; ++s) {
      std::int64_t whole = 0;
      if (!plain_amount(st.get(), s, whole)) return false;
      g.sums[s] += static_cast<double>(whole);
      out.magnitude += static_cast<double>(whole < 0 ? -whole : whole);
    }
  }
  if (rc != SQLITE_DONE) return st.error();
  return true;
}

/* The months of the period's bounds, each once: those not wholly inside it that can hold its days. */
std::variant<std::vector<MonthSpan>, std::string> bound_months(sqlite3* db, const VisitPeriod& period) {
  std::vector<MonthSpan> spans;
  std::set<std::string> months;
  for (const auto& bound : period.dates) {
    auto span = month_span(db, bound.second);
    if (auto* err = std::get_if<std::string>(&span)) return *err;
    if (months.insert(std::get<MonthSpan>(span).key).second) spans.push_back(std::move(std::get<MonthSpan>(span)));
  }
  return spans;
}

/*
** A period of one status from the months wholly inside it, and the rows of
** the months at its bounds: every amount plain, every day a text, so that
** the integers added are what adding the rows gives. Nothing when it
** cannot answer so.
*/
KeptAnswer month_totals(sqlite3* db, const MonthTable& table, const VisitPeriod& period, MonthGroup group) {
  for (const auto& bound : period.dates)
    if (bound.first == "=") return std::optional<std::vector<KeptGroup>>();  // a day's rows are read faster
  auto kept = kept_for(db, table.objects, table.build, period);
  if (auto* err = std::get_if<std::string>(&kept)) return *err;
  if (!std::get<bool>(kept)) return std::optional<std::vector<KeptGroup>>();
  {
    // A month that is no text is x'' (month_sql), which sorts after every text: the key finds it.
    Statement st(db, std::string("SELECT 1 FROM temp.") + table.objects.tables[0] +
                         " WHERE status = ?1 AND month >= x'' AND " + table.count + " != 0 LIMIT 1");
    if (!st.prepared() || st.bind_text(1, period.status) != SQLITE_OK) return st.error();
    const int rc = st.step();
    if (rc == SQLITE_ROW) return std::optional<std::vector<KeptGroup>>();
    if (rc != SQLITE_DONE) return st.error();
  }
  const MonthCell cell = month_cell(group);
  MonthSums sums;
  if (group == MonthGroup::none) sums.groups["{}"].sums.resize(static_cast<std::size_t>(table.sums));
  auto whole = add_kept_months(db, table, period, cell, sums);
  if (auto* err = std::get_if<std::string>(&whole)) return *err;
  if (!std::get<bool>(whole)) return std::optional<std::vector<KeptGroup>>();
  auto edges = bound_months(db, period);
  if (auto* err = std::get_if<std::string>(&edges)) return *err;
  for (const MonthSpan& s : std::get<std::vector<MonthSpan>>(edges)) {
    auto edge = add_edge_rows(db, table, period, cell, s, sums);
    if (auto* err = std::get_if<std::string>(&edge)) return *err;
    if (!std::get<bool>(edge)) return std::optional<std::vector<KeptGroup>>();
  }
  if (sums.magnitude >= kKeptExactBound) return std::optional<std::vector<KeptGroup>>();
  std::vector<KeptGroup> out;
  for (auto& [values, g] : sums.groups) {
    g.values = values;
    out.push_back(std::move(g));
  }
  return std::optional<std::vector<KeptGroup>>(std::move(out));
}

/* A barber's entries, or every barber's by barber: " AND barber_key = quote(?n)" for one. */
std::string one_barber(const VisitPeriod& period, const std::string* barber) {
  return barber ? " AND barber_key = quote(?" + std::to_string(period.dates.size() + 2) + ")" : "";
}

/* The lines in all, by barber or of one barber, from the days' entries. */
KeptAnswer day_lines(sqlite3* db, const VisitPeriod& period, bool by_barber, const std::string* barber) {
  // A visit with a date that is no text counts as odd, so that every day read here is a text.
  const std::string days = by_barber ? "sum(line_count > 0 AND date IS NOT NULL)" : "count(DISTINCT CASE WHEN line_count > 0 THEN date END)";
  const std::string grouped = by_barber ? ", barber_id AS \"line.barber_id\"" : "";
  // One barber's entries are those of his key: quote() tells a text from every other value.
  const std::string one = one_barber(period, barber);
  return read_groups(db,
                     "SELECT coalesce(sum(line_count), 0), coalesce(sum(price), 0), coalesce(sum(commission), 0),"
                     " total(magnitude), coalesce(sum(odd), 0),"
                     " coalesce(sum(typeof(barber_id) NOT IN ('text', 'null')), 0), " +
                         days + grouped + " FROM temp.line_day_totals WHERE status = ?1" + date_terms(period) + one +
                         (by_barber ? " GROUP BY barber_key HAVING sum(line_count) > 0" : ""),
                     period, 2, by_barber, barber);
}

/*
** The lines by barber, or of one barber, over the barbers' months wholly
** inside the period and the days' entries of the months at its bounds;
** its days, those whose entry holds lines. A period bounded by one day
** alone reads the days' entries.
*/
KeptAnswer barber_month_lines(sqlite3* db, const VisitPeriod& period, bool by_barber, const std::string* barber) {
  for (const auto& bound : period.dates)
    if (bound.first == "=") return day_lines(db, period, by_barber, barber);
  auto bounds = bound_months(db, period);
  if (auto* err = std::get_if<std::string>(&bounds)) return *err;
  const std::vector<MonthSpan>& edges = std::get<std::vector<MonthSpan>>(bounds);
  if (auto err = ensure_kept(db, kBarberMonthTotals, build_barber_months)) return *err;
  {
    // An entry of a day that is no text is in no month: the days' entries tell whether the period holds it.
    Statement st(db, "SELECT 1 FROM temp.line_barber_month_totals WHERE status = ?1 AND month >= x''"
                     " AND (line_count != 0 OR odd != 0 OR others != 0) LIMIT 1");
    if (!st.prepared() || st.bind_text(1, period.status) != SQLITE_OK) return st.error();
    const int rc = st.step();
    if (rc == SQLITE_ROW) return day_lines(db, period, by_barber, barber);
    if (rc != SQLITE_DONE) return st.error();
  }
  const std::string one = one_barber(period, barber);
  std::string entries =
      "SELECT barber_key, barber_id, line_count, price, commission, magnitude, odd, others, days"
      " FROM temp.line_barber_month_totals WHERE status = ?1 AND " + inside_month_sql("month", period.dates, 2) + one;
  // Each month at a bound through the days' own order, by status and day: the period's bounds are only checked (+).
  std::string checked_terms;
  for (std::size_t i = 0; i < period.dates.size(); ++i)
    checked_terms += " AND +date " + period.dates[i].first + " ?" + std::to_string(i + 2);
  int p = static_cast<int>(period.dates.size()) + 3;
  for (const MonthSpan& span : edges) {
    entries += " UNION ALL SELECT barber_key, barber_id, line_count, price, commission, magnitude, odd,"
               " typeof(barber_id) NOT IN ('text', 'null'), line_count > 0 AND date IS NOT NULL"
               " FROM temp.line_day_totals WHERE status = ?1" + checked_terms + span_sql("date", span, p) +
               " AND NOT (" + inside_month_sql(month_sql("date"), period.dates, 2) + ")" + one;
    p += 2;
  }
  const std::string sql =
      "SELECT coalesce(sum(line_count), 0), coalesce(sum(price), 0), coalesce(sum(commission), 0), total(magnitude),"
      " coalesce(sum(odd), 0), coalesce(sum(others), 0), coalesce(sum(days), 0)" +
      std::string(by_barber ? ", barber_id AS \"line.barber_id\"" : "") + " FROM (" + entries + ")" +
      (by_barber ? " GROUP BY barber_key HAVING sum(line_count) > 0" : "");
  Statement st(db, sql);
  if (!bind_period(st, period)) return st.error();
  if (barber && st.bind_text(static_cast<int>(period.dates.size()) + 2, *barber) != SQLITE_OK) return st.error();
  p = static_cast<int>(period.dates.size()) + 3;
  for (const MonthSpan& span : edges) {
    if (!bind_span(st.get(), span, p)) return st.error();
    p += 2;
  }
  return read_groups(st, 2, by_barber);
}

}  // namespace

KeptAnswer kept_visit_totals(sqlite3* db, const VisitPeriod& period, bool by_customer) {
  auto kept = kept_for(db, kCustomerTotals, build_customer_totals, period);
  if (auto* err = std::get_if<std::string>(&kept)) return *err;
  if (!std::get<bool>(kept)) return std::optional<std::vector<KeptGroup>>();
  auto beyond = any_outside(db, period);
  if (auto* err = std::get_if<std::string>(&beyond)) return *err;
  if (std::get<bool>(beyond)) return std::optional<std::vector<KeptGroup>>();
  // One status holds one entry per customer: by customer, the entries are the groups.
  if (by_customer)
    return read_groups(db,
                       "SELECT visit_count, revenue, magnitude, odd, typeof(customer_id) NOT IN ('text', 'null'), 0,"
                       " customer_id AS \"visit.customer_id\" FROM temp.visit_customer_totals"
                       " WHERE status = ?1 AND visit_count > 0",
                       period, 1, true);
  return read_groups(db,
                     "SELECT coalesce(sum(visit_count), 0), coalesce(sum(revenue), 0), total(magnitude),"
                     " coalesce(sum(odd), 0), coalesce(sum(typeof(customer_id) NOT IN ('text', 'null')), 0), 0"
                     " FROM temp.visit_customer_totals WHERE status = ?1",
                     period, 1, false);
}

KeptAnswer kept_line_totals(sqlite3* db, const VisitPeriod& period, bool by_barber, const std::string* barber) {
  auto kept = kept_for(db, kLineTotals, build_line_totals, period);
  if (auto* err = std::get_if<std::string>(&kept)) return *err;
  if (!std::get<bool>(kept)) return std::optional<std::vector<KeptGroup>>();
  if (by_barber || barber) return barber_month_lines(db, period, by_barber, barber);
  return day_lines(db, period, by_barber, barber);
}

KeptAnswer kept_month_totals(sqlite3* db, const VisitPeriod& period, bool over_lines, MonthGroup group) {
  return month_totals(db, over_lines ? kLineMonths : kVisitMonths, period, group);
}

std::optional<std::string> prepare_visit_kept_totals(DbState& state) {
  // The visits' pair and the lines' pair side by side, each reading its rows beside the commands: what the
  // period report reads is ready within the longer of the two after start-up.
  std::optional<std::string> lines;
  {
    std::jthread line_build(
        [&] { lines = prepare(state, kLineMonthRows, build_line_month_totals, kLineRows, build_line_totals, true); });
    if (auto err =
            prepare(state, kVisitMonthRows, build_visit_month_totals, kCustomerRows, build_customer_totals, false))
      return err;
  }
  if (lines) return lines;
  // The barbers' months, when the days' entries were there before this build.
  auto g = state.lock_when_quiet();
  auto days = kept_objects_present(g.db(), kLineTotals);
  if (auto* err = std::get_if<std::string>(&days)) return *err;
  return std::get<bool>(days) ? ensure_kept(g.db(), kBarberMonthTotals, build_barber_months) : std::nullopt;
}

std::optional<std::string> forget_visit_kept_totals(sqlite3* db) {
  std::optional<std::string> failed;
  for (const KeptObjects* objects :
       {&kCustomerTotals, &kBarberMonthTotals, &kLineTotals, &kVisitMonthTotals, &kLineMonthTotals})
    if (auto err = drop_kept_objects(db, *objects); !failed) failed = err;
  return failed;
}

}  // namespace kavelo
