/*
** The benchmark dataset: a busy salon's years, written straight
** through SQLite's C API in one transaction with one prepared statement per
** table, so that generating it costs seconds and measures nothing.
**
** Every row is shaped as the program's own action writes it: an expense, an
** advance and a debt or payable payment carry their cash row (ref_type and
** ref_id naming the source), a collected debt left by a checkout pays the
** barbers their held-back shares as pay adjustments, and the actions that
** log write their activity entries. Money is in pounds unless a row says
** otherwise; the dollar rows are at 13,000 pounds, paid back at other rates.
*/
#include "dataset.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <string_view>
#include <vector>

#include "bench_host.hpp"
#include "db/change_journal.hpp"
#include "db/statement.hpp"
#include "lib/data_paths.hpp"

namespace kavelo::bench {

// Fills a database with a salon's generated history and keeps the finished folder for reuse.
// made_busy_years builds it beside the target folder and swaps it in once complete;
// generate_busy_years does the inserting, in one transaction that is rolled back at the first
// failure. Inside it a Generator runs one step per subject, and the early steps leave sums, names,
// debts and log entries in its members for the later ones, so their order is fixed. Days are
// handled as numbers counted from the first day of the history and become dates only when a row is
// written.
std::string dataset_id(const char* prefix, std::size_t n) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s-%06zu", prefix, n);
  return buf;
}

// The calendar day comes from local time, then is held as a day count without a zone. Subtracting
// from that count crosses month ends by itself: 1 March 2025 gives 28 February.
std::chrono::sys_days yesterday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  using namespace std::chrono;
  return sys_days{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday} - days{1};
}

DatasetSize DatasetSize::busy_years(int years, std::chrono::sys_days last_day) {
  DatasetSize five, size;
  // The default size stands for five years and the others are scaled from it. Multiplying before
  // dividing keeps small counts alive: 7 rows at three years give 21 / 5 = 4, where 3 / 5 first
  // would give 0.
  auto times = [&](std::size_t n) { return n * static_cast<std::size_t>(years) / 5; };
  size.years = years;
  size.last_day = last_day;
  size.customers = times(five.customers);
  size.appointments = times(five.appointments);
  size.appointment_services = times(five.appointment_services);
  size.payments = times(five.payments);
  size.cash_transactions = times(five.cash_transactions);
  size.expenses = times(five.expenses);
  size.debts = times(five.debts);
  size.advances = times(five.advances);
  size.activity_entries = times(five.activity_entries);
  size.recent_years = static_cast<int>(times(static_cast<std::size_t>(five.recent_years)));
  size.payables = times(five.payables);
  size.pay_adjustments = times(five.pay_adjustments);
  return size;
}

// The day after the same date that many years earlier, so that whole years are covered: five years
// ending 2024-12-31 begin on 2020-01-01.
std::chrono::sys_days DatasetSize::first_day() const {
  using std::chrono::sys_days, std::chrono::year_month_day;
  const year_month_day last{last_day};
  // A 29 February years before is read as 1 March.
  return sys_days{year_month_day{last.year() - std::chrono::years{years}, last.month(), last.day()}} + std::chrono::days{1};
}

// Both ends count, hence the 1: 2020-01-01 to 2024-12-31 is 1827 days. With zero years the first
// day lies one past the last and the result is 0.
std::size_t DatasetSize::days() const { return static_cast<std::size_t>((last_day - first_day()).count() + 1); }

std::string iso_date(std::chrono::sys_days day) {
  using namespace std::chrono;
  // Zero padding gives each part a fixed width, so for four-digit years the texts sort in date
  // order.
  const year_month_day d{day};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return buf;
}

std::string dataset_date(std::size_t day, std::chrono::sys_days first) {
  return iso_date(first + std::chrono::days{static_cast<int>(day)});
}

std::filesystem::path made_busy_years(const std::filesystem::path& folder, int years) {
  namespace fs = std::filesystem;
  const DatasetSize size = DatasetSize::busy_years(years);
  const std::string last = iso_date(size.last_day);
  const fs::path file = folder / kDatabaseFileName, stamp = folder / "last-day";
  std::string made_for;
  if (std::ifstream in(stamp); in) std::getline(in, made_for);
  // Both the stamp and the database must be there. Without a stamp made_for stays empty, which
  // equals no date, and the folder is built anew.
  if (made_for == last && fs::exists(file)) return file;
  // The suffix is joined to the path's text, so data/busy becomes data/busy.tmp, a sibling. The
  // rename at the end then stays within one parent folder.
  fs::path building = folder;
  building += ".tmp";
  // An interrupted run may have left a partial folder here; starting from nothing keeps its rows
  // out of this one.
  fs::remove_all(building);
  fs::create_directories(building);
  // The host is local to the lambda, so its hold on the database has ended before the folder is
  // moved.
  const double took = seconds([&] {
    BenchHost host(building / kDatabaseFileName);
    host.call("init_db", nlohmann::json::object());
    std::string error;
    // Zero years leave the database as init_db made it. On a failure the process ends here, before
    // the stamp is written and before the existing folder is touched.
    if (years > 0 && !generate_busy_years(host.db(), &error, size)) {
      std::fprintf(stderr, "dataset: %s\n", error.c_str());
      std::exit(1);
    }
  });
  // The temporary stream closes at the end of the statement, so the stamp is on file before the
  // rename.
  std::ofstream(building / "last-day") << last << "\n";
  // A rename cannot replace a folder that has content, so the earlier one goes first.
  fs::remove_all(folder);
  fs::rename(building, folder);
  std::printf("made %s (%d busy years to %s) in %.1f s\n", folder.c_str(), years, last.c_str(), took);
  return file;
}

namespace {

/* One prepared insert, bound afresh for each row. */
class Inserter {
 public:
  // A statement that cannot be prepared raises nothing here; prepared() reports it, and
  // generate_busy_years asks before the first row.
  Inserter(sqlite3* db, const char* sql) : st_(db, sql) {}
  template <class... V>
  bool row(const V&... values) {
    // Arguments map to ?1, ?2 and so on by position, so a call must list its values in the order
    // of the SQL's columns.
    const SqlValue bound[] = {SqlValue(values)...};  // alive until the step
    for (std::size_t i = 0; i < sizeof...(V); ++i) st_.bind(static_cast<int>(i + 1), bound[i]);
    bool ok = run_statement(st_);
    // A reset makes the statement ready for the next row but keeps its bindings. A parameter not
    // passed in a later call would therefore repeat the previous row's value.
    sqlite3_reset(st_.get());
    return ok;
  }
  bool prepared() const { return st_.prepared(); }

 private:
  Statement st_;
};

using S = std::string;

// catalogue draws from these with pick(15) and from the last names with pick(10), and names
// barbers by number modulo 10. Shortening either list needs those numbers changed too.
const char* const kFirstNames[] = {"أحمد", "محمد", "خالد", "سامر", "رامي", "فادي", "علي", "حسن", "عمر", "يوسف",
                                   "Karim", "Nour", "Layla", "Sara", "Maya"};
const char* const kLastNames[] = {"الحلبي", "الشامي", "العلي", "الأحمد", "الخطيب", "النجار", "الحداد", "Haddad",
                                  "Khoury", "Nasser"};
// The repeats are weights: 17 of the 20 entries are completed, so about 85 visits in 100 end that
// way. visits() draws with a fixed pick(20), which has to match the length.
const char* const kStatuses[] = {"completed", "completed", "completed", "completed", "completed", "completed",
                                 "completed", "completed", "completed", "completed", "completed", "completed",
                                 "completed", "completed", "completed", "completed", "completed", "cancelled",
                                 "no_show", "booked"};
const char* const kCashTypes[] = {"expense", "advance", "salary", "partner_withdrawal", "debt_payment", "deposit"};
// The program's own first categories, in its order.
const char* const kExpenseCategories[] = {"إيجار", "كهرباء وماء", "مواد ومستلزمات", "صيانة", "رواتب وأجور", "تسويق", "أخرى"};
const char* const kBeneficiaries[] = {"مؤسسة النور", "شركة الكهرباء", "مستودع الأمل", "أبو سمير للصيانة"};
const char* const kSuppliers[] = {"مستودع الأمل", "شركة الجمال للمستحضرات", "مؤسسة النور", "معرض الأدوات الحديثة"};
// Weighted like the visit statuses: 17 of 22 are present and 2 late. The draw uses the array's
// size, so entries can be added without touching staff_days.
const char* const kAttendance[] = {"present", "present", "present", "present", "present", "present", "present",
                                   "present", "present", "present", "present", "present", "present", "present",
                                   "present", "present", "present", "late", "late", "absent", "leave_paid",
                                   "leave_unpaid"};
// A checkout's debt is left by one completed visit in this many.
constexpr std::size_t kDebtVisitEvery = 50;
constexpr double kDollarRate = 13000;

/* A number as the interface writes it into a text: no trailing ".0". */
std::string plain(double v) {
  // 25000.0 becomes 25000 and 12.5 stays 12.5. Fifteen digits keep the sums used here out of
  // exponent form, which starts at 1e15.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

double round_half_up(double v) {
  // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
  double r = std::floor(v + 0.5);
  return r == 0 ? 0 : r;
}

// Any currency but SYP is multiplied by its rate and rounded to whole pounds: 10 USD at 13000 is
// 130000. Pounds are returned as they are, the rate ignored.
double in_pounds(double amount, const std::string& currency, double rate) {
  return currency == "SYP" ? amount : round_half_up(amount * rate);
}

// Absent means NULL, not an empty text. The text argument is evaluated either way, so the caller's
// expression must be valid even when its result is dropped.
SqlValue text_if(bool present, std::string text) { return present ? SqlValue(std::move(text)) : SqlValue(nullptr); }

/* A cash row as a source record posts it; the type decides the direction. */
struct CashPosting {
  const char* type;
  // Set by the caller together with the type; post turns it into in or out and does not check that
  // the two agree.
  bool in;
  double amount;
  std::string currency;
  // The rate on the day the money moves, which for a dollar debt or payable differs from the rate
  // of the record it settles.
  double rate;
  SqlValue party;
  const char* ref_type;
  std::string ref_id;
  // A day number, 0 for the first day of the history.
  std::size_t day;
  std::string notes;
};

/* An activity entry, written once every source has added its own. */
struct Entry {
  std::size_t day;
  // This and the entity type are kept as bare pointers until activity() runs at the end, so they
  // have to be string literals or outlive the generator's run.
  const char* action;
  const char* entity_type;
  std::string entity_id;
  std::string details;
};

/* A debt as its payments leave it. */
struct DebtRecord {
  std::string id, customer_id, customer_name;
  // NULL for a debt entered by hand, the visit's id for one left by a checkout.
  SqlValue appointment_id;
  // In the debt's own currency; only the share below is in pounds whatever the currency.
  double amount;
  std::string currency;
  double rate;
  std::size_t day;
  std::string barber_id;  // whose held-back share it carries, empty for none
  double share = 0;
  SqlValue notes;
};

// Holds the prepared inserts and what the steps pass on to each other. Counters and lists are not
// cleared, so one object serves one run. The caller owns the connection and the transaction around
// it.
class Generator {
 public:
  // recent_first_ is the day number where the recent years begin: with 1827 days in all and 731
  // recent ones it is 1096. The seed is fixed, so one build and one size give the same draws each
  // time.
  Generator(sqlite3* db, const DatasetSize& size)
      : size_(size),
        span_(size.days()),
        recent_first_(span_ - DatasetSize{.years = size.recent_years, .last_day = size.last_day}.days()),
        rng_(20241231),
        users_(db, "INSERT INTO users (id, username, display_name, pin_hash, role, allowed_pages, created_at) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"),
        barbers_(db, "INSERT INTO barbers (id, name, phone, specialty, commission_rate, pay_model, work_days, "
                     "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
        categories_(db, "INSERT INTO service_categories (id, name, sort_order, created_at) VALUES (?1, ?2, ?3, ?4)"),
        services_(db, "INSERT INTO services (id, category_id, name, price, currency, duration_minutes, created_at) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"),
        currencies_(db, "INSERT INTO currencies (id, code, name, symbol, is_base, created_at) "
                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
        customers_(db, "INSERT INTO customers (id, name, phone, whatsapp, preferred_barber_id, notes, is_vip, "
                       "visit_count, total_paid, last_visit, created_at) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"),
        appointments_(db, "INSERT INTO appointments (id, customer_id, barber_id, actual_barber_id, date, start_time, "
                          "duration_minutes, status, source, notes, total_amount, discount, final_amount, is_walk_in, "
                          "created_at, updated_at, paid_amount_syp) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)"),
        appointment_services_(db, "INSERT INTO appointment_services (id, appointment_id, service_id, barber_id, "
                                  "price_at_time, commission_rate, commission_amount, created_at) "
                                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
        payments_(db, "INSERT INTO payments (id, appointment_id, amount, currency, exchange_rate, amount_syp, method, "
                      "received_by, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
        cash_(db, "INSERT INTO cash_transactions (id, type, direction, amount, currency, exchange_rate, amount_syp, "
                  "party_name, ref_type, ref_id, date, notes, created_by, created_at) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)"),
        expense_categories_(db, "INSERT INTO expense_categories (id, name, sort_order, created_at) VALUES (?1, ?2, ?3, ?4)"),
        expenses_(db, "INSERT INTO expenses (id, category_id, amount, currency, exchange_rate, amount_syp, date, method, "
                      "beneficiary, reference, notes, created_by, created_at) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"),
        debts_(db, "INSERT INTO debts (id, customer_id, appointment_id, amount, currency, exchange_rate, amount_syp, "
                   "paid_amount, exchange_diff_syp, status, date, notes, created_by, created_at, barber_shares) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)"),
        advances_(db, "INSERT INTO advances (id, barber_id, amount, currency, exchange_rate, amount_syp, date, reason, "
                      "deduction_type, installments_count, remaining, approved_by, notes, created_at) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)"),
        installments_(db, "INSERT INTO advance_installments (id, advance_id, amount, due_date, paid, paid_date, "
                          "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"),
        payables_(db, "INSERT INTO payables (id, party_name, description, amount, currency, exchange_rate, amount_syp, "
                      "paid_amount, exchange_diff_syp, status, date, due_date, notes, created_by, created_at) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)"),
        attendance_(db, "INSERT INTO attendance (id, barber_id, date, status, check_in, check_out, notes, created_by, "
                        "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
        adjustments_(db, "INSERT INTO pay_adjustments (id, barber_id, kind, amount, reason, date, created_by, ref_type, "
                         "ref_id, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
        activity_(db, "INSERT INTO activity_log (id, user_id, user_name, action, entity_type, entity_id, details, "
                      "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)") {}

  // Catches a table or column the schema lacks before anything is inserted. A new Inserter has to
  // be added to this list, or its failure shows only at its first row.
  bool prepared() const {
    for (const Inserter* i : {&users_, &barbers_, &categories_, &services_, &currencies_, &customers_, &appointments_,
                              &appointment_services_, &payments_, &cash_, &expense_categories_, &expenses_, &debts_,
                              &advances_, &installments_, &payables_, &attendance_, &adjustments_, &activity_})
      if (!i->prepared()) return false;
    return true;
  }

  // The first step that returns false stops the chain. visits needs the prices and customer names
  // of catalogue; payments and cash_movements need the sums visits received; debts extends the
  // records visits began; activity comes last because it writes the entries the others queued.
  bool run() {
    return catalogue() && visits() && payments() && cash_movements() && expenses() && debts() && advances() &&
           payables() && staff_days() && activity();
  }

 private:
  // Rows are numbered from 0 up to these counts, so a pick below the count names a row that
  // catalogue has written.
  static constexpr std::size_t kBarbers = 8, kCategories = 5, kServices = 30;

  // Gives 0 to n - 1 and needs n above zero. All steps draw from one sequence, so adding or
  // removing a draw changes every random value after it.
  std::size_t pick(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }
  std::string date_of(std::size_t day) const { return dataset_date(day, size_.first_day()); }
  /* A row's moment on its day, at the given time of day. */
  std::string at(std::size_t day, const char* time) const { return date_of(day) + "T" + time + ".000Z"; }
  /* A day some days after another, within the history. */
  std::size_t later(std::size_t day, std::size_t days) const { return std::min(span_ - 1, day + days); }
  // Spreads count rows evenly, in date order, over the recent part: from day 1096 of 1827, row 99
  // of 100 falls on 1096 + 99 * 731 / 100 = 1819. As n stays below count, the day stays within the
  // history.
  std::size_t recent_day(std::size_t n, std::size_t count) const {
    return recent_first_ + n * (span_ - recent_first_) / count;
  }

  /* A source's cash row, written by the acting owner; one count numbers them all, whatever the prefix. */
  bool post(const CashPosting& p, const char* prefix) {
    // The pound value uses the posting's own rate, so a dollar collection is booked at what it
    // brought in on the day, not at what the debt was worth when made.
    return cash_.row(dataset_id(prefix, cash_count_++), S(p.type), S(p.in ? "in" : "out"), p.amount, p.currency, p.rate,
                     in_pounds(p.amount, p.currency, p.rate), p.party, S(p.ref_type), p.ref_id, date_of(p.day),
                     p.notes, S("u-owner"), at(p.day, "17:00:00"));
  }
  /* An activity entry, kept until every source has added its own. */
  void log(std::size_t day, const char* action, const char* type, std::string id, std::string details) {
    // Entries get their number and time only in activity(), in the order they were queued here,
    // which is by source and not by date.
    entries_.push_back({day, action, type, std::move(id), std::move(details)});
  }

  bool catalogue() {
    // Catalogue rows all carry the first morning of the history, before the times given to any
    // visit.
    const std::string stamp = at(0, "08:00:00");
    bool ok = users_.row(S("u-owner"), S("owner"), S("المالك"), S("sha256:0f1e"), S("owner"), nullptr, stamp) &&
              users_.row(S("u-cashier"), S("cashier"), S("الكاشير"), S("sha256:a1b2"), S("cashier"),
                         S(R"(["appointments","cash","customers"])"), stamp) &&
              currencies_.row(S("cur-syp"), S("SYP"), S("ليرة سورية"), S("ل.س"), std::int64_t{1}, stamp) &&
              currencies_.row(S("cur-usd"), S("USD"), S("دولار أمريكي"), S("$"), std::int64_t{0}, stamp);
    // ok is part of each loop's condition, so after a failed insert the remaining loops do nothing
    // and the method returns false. The other steps stop in the same manner.
    for (std::size_t b = 0; ok && b < kBarbers; ++b) {
      barber_names_.push_back(S(kFirstNames[b % 10]) + " " + kLastNames[b % 10]);
      // Barbers 0 to 5 work on commission at 40 percent, 6 and 7 for monthly pay. visits() repeats
      // the limit of 6 when it decides whose share is held back, so the two have to change
      // together.
      ok = barbers_.row(dataset_id("b", b), barber_names_.back(), "09" + std::to_string(40000000 + b),
                        S(b % 2 ? "حلاقة" : "تجميل"), b < 6 ? 40.0 : 0.0, S(b < 6 ? "commission" : "monthly"),
                        S("[0,1,2,3,4,6]"), stamp);
    }
    for (std::size_t c = 0; ok && c < kCategories; ++c)
      ok = categories_.row(dataset_id("cat", c), "فئة " + std::to_string(c + 1), static_cast<std::int64_t>(c), stamp);
    // Sized before the loop because services are stored by number, and visits() looks prices up
    // the same way.
    price_.resize(kServices);
    for (std::size_t s = 0; ok && s < kServices; ++s) {
      // Prices run from 5000 to 60000 and start over after twelve services: numbers 0 and 12 both
      // cost 5000. None is zero, which visits() relies on when it divides by the sum due.
      price_[s] = 5000.0 * static_cast<double>(1 + s % 12);
      ok = services_.row(dataset_id("svc", s), dataset_id("cat", s % kCategories), "خدمة " + std::to_string(s + 1),
                         price_[s], S("SYP"), static_cast<std::int64_t>(15 + 15 * (s % 4)), stamp);
    }
    for (std::size_t c = 0; ok && c < std::size(kExpenseCategories); ++c)
      ok = expense_categories_.row(dataset_id("ecat", c), S(kExpenseCategories[c]), static_cast<std::int64_t>(c), stamp);
    for (std::size_t c = 0; ok && c < size_.customers; ++c) {
      // The name is kept under the customer's number, for the debts that later quote it.
      customer_names_.push_back(S(kFirstNames[pick(15)]) + " " + kLastNames[pick(10)]);
      // The visit count, total paid and last visit are drawn at random here, not summed from the
      // visits. The number added to 30000000 keeps every phone distinct.
      ok = customers_.row(dataset_id("cus", c), customer_names_.back(), "09" + std::to_string(30000000 + c),
                          text_if(c % 3 != 0, "09" + std::to_string(30000000 + c)),
                          text_if(c % 4 != 0, dataset_id("b", c % kBarbers)), text_if(c % 7 == 0, "يفضل القص القصير"),
                          static_cast<std::int64_t>(c % 25 == 0), static_cast<std::int64_t>(pick(60)),
                          static_cast<double>(pick(200)) * 5000.0, date_of(pick(span_)), stamp);
    }
    return ok;
  }

  /* The visits with their lines; one completed visit in kDebtVisitEvery leaves half its amount owed. */
  bool visits() {
    // Filled by visit number and read that way by payments, cash_movements and activity.
    received_.resize(size_.appointments);
    completed_.resize(size_.appointments);
    bool ok = true;
    for (std::size_t a = 0; ok && a < size_.appointments; ++a) {
      // Spreads the visits evenly in date order: with 10000 visits over 1827 days, visit 5000
      // falls on day 913 and the last on day 1826. Multiplying first matters, since span_ /
      // size_.appointments could be 0.
      std::size_t day = a * span_ / size_.appointments;
      bool walk_in = a % 10 < 3;
      const char* status = kStatuses[pick(20)];
      completed_[a] = S(status) == "completed";
      std::size_t s1 = pick(kServices), s2 = pick(kServices);
      // Two services cost at least 10000 together and the discount is 5000, so due is at least
      // 5000 and can be divided by below.
      double total = price_[s1] + price_[s2], discount = a % 9 == 0 ? 5000.0 : 0.0, due = total - discount;
      std::size_t customer = walk_in ? 0 : pick(size_.customers);
      // Candidates are visits 7, 57, 107 and so on; one that was not completed leaves no debt. The
      // last test keeps the checkouts' debts within the total that debts() fills up.
      bool leaves_debt = completed_[a] && !walk_in && a % kDebtVisitEvery == 7 && debt_records_.size() < size_.debts;
      double owed = leaves_debt ? due / 2 : 0;
      // With 60000 due, a visit that leaves a debt has 30000 received and 30000 owed; without one
      // the whole sum counts as received.
      received_[a] = due - owed;
      char time[8];
      // Start times run from 09:00 to 20:45 in quarter hours.
      std::snprintf(time, sizeof time, "%02zu:%02zu", 9 + pick(12), 15 * pick(4));
      std::size_t barber_n = pick(kBarbers);
      std::string barber = dataset_id("b", barber_n), date = date_of(day), id = dataset_id("apt", a);
      // Walk-ins share one fixed customer id. The sum paid is stored only for completed visits;
      // due is a multiple of 5000, so even its half is a whole number and the cast drops nothing.
      ok = appointments_.row(id, walk_in ? S("walk_in") : dataset_id("cus", customer), barber, barber, date, S(time),
                             std::int64_t{45}, S(status), S(walk_in ? "walk_in" : "phone"),
                             text_if(a % 11 == 0, "موعد مع ملاحظة"), total, discount, due,
                             static_cast<std::int64_t>(walk_in), date + "T10:00:00.000Z", date + "T11:00:00.000Z",
                             completed_[a] ? SqlValue(static_cast<std::int64_t>(received_[a])) : SqlValue(nullptr));
      double share = 0;
      // Lines are numbered 2a and 2a + 1, so each visit has two until the size's total is reached;
      // visits after that get none.
      for (std::size_t k = 0; ok && k < 2 && a * 2 + k < size_.appointment_services; ++k) {
        double line = price_[k ? s2 : s1];
        // The checkout pays out the commission on what was received; the rest waits for the debt.
        double commission = round_half_up(line * 0.4 * (received_[a] / due));
        share += round_half_up(line * 0.4 * (owed / due));
        ok = appointment_services_.row(dataset_id("as", a * 2 + k), id, dataset_id("svc", k ? s2 : s1), barber, line,
                                       40.0, commission, date + "T10:00:00.000Z");
      }
      if (leaves_debt) {
        bool earns = barber_n < 6;  // commission barbers only hold a share back
        // The id takes the list's length before the push, so debt number n is also record n.
        // debts() continues the numbering from there.
        debt_records_.push_back({dataset_id("debt", debt_records_.size()), dataset_id("cus", customer),
                                 customer_names_[customer], SqlValue(id), owed, S("SYP"), 1.0, day,
                                 earns ? barber : S(), earns ? share : 0.0, SqlValue(nullptr)});
        // Only checkouts that leave a debt are logged at this point, with both sums; activity()
        // adds entries for others to fill the log.
        log(day, "complete", "appointment", id, "مقبوض " + plain(received_[a]) + " · دين " + plain(owed));
      }
    }
    return ok;
  }

  bool payments() {
    bool ok = true;
    for (std::size_t p = 0; ok && p < size_.payments; ++p) {
      // Beyond the number of visits the count wraps round: with 100 visits, payment 100 belongs to
      // visit 0 again.
      std::size_t a = p % size_.appointments;
      // One payment in eight is in dollars: 65000 pounds become 5 at the rate of 13000, while the
      // pound column keeps the original sum.
      bool usd = p % 8 == 0;
      double syp = received_[a] / (p < size_.appointments ? 1.0 : 2.0);
      ok = payments_.row(dataset_id("pay", p), dataset_id("apt", a), usd ? syp / kDollarRate : syp,
                         S(usd ? "USD" : "SYP"), usd ? kDollarRate : 1.0, syp, S(p % 5 ? "cash" : "card"),
                         S("u-cashier"), date_of(a * span_ / size_.appointments) + "T12:00:00.000Z");
    }
    return ok;
  }

  bool cash_movements() {
    bool ok = true;
    for (std::size_t c = 0; ok && c < size_.cash_transactions; ++c) {
      std::size_t day = c * span_ / size_.cash_transactions;
      // Three rows in four are income, as long as a payment with the same number exists for the
      // row to refer to.
      bool income = c % 4 != 3 && c < size_.payments;
      const char* type = income ? "appointment_income" : kCashTypes[pick(6)];
      // The same wrapping as in payments(), so income row c and payment c name the same visit.
      double amount = income ? received_[c % size_.appointments] : 1000.0 * static_cast<double>(1 + pick(100));
      // Written directly and numbered by the loop under a prefix of its own, so cash_count_ does
      // not move and ids cannot meet those made by post.
      ok = cash_.row(dataset_id("cash", c), S(type), S(income ? "in" : "out"), amount, S("SYP"), 1.0, amount,
                     income ? SqlValue(nullptr) : SqlValue(S("مورد المواد")),
                     income ? SqlValue(S("payment")) : SqlValue(nullptr),
                     income ? SqlValue(dataset_id("pay", c)) : SqlValue(nullptr), date_of(day),
                     text_if(c % 13 == 0, "دفعة شهرية"), S("u-owner"), date_of(day) + "T18:00:00.000Z");
    }
    return ok;
  }

  /* Each expense with the one cash row it keeps. */
  bool expenses() {
    bool ok = true;
    for (std::size_t e = 0; ok && e < size_.expenses; ++e) {
      std::size_t day = e * span_ / size_.expenses;
      // The remainders overlap on purpose of variety only where they can: a dollar expense, ending
      // in 4, always has a category, since the ones without are multiples of 20.
      bool usd = e % 10 == 4, categorised = e % 20 != 0, named = e % 3 == 0;
      std::string category = categorised ? S(kExpenseCategories[pick(std::size(kExpenseCategories))]) : S();
      std::string beneficiary = named ? S(kBeneficiaries[pick(std::size(kBeneficiaries))]) : S();
      double amount = usd ? 10.0 * static_cast<double>(1 + pick(20)) : 5000.0 * static_cast<double>(1 + pick(40));
      S currency = usd ? "USD" : "SYP", id = dataset_id("exp", e);
      double rate = usd ? kDollarRate : 1.0;
      // Finds the number of the category whose name was drawn. The search has no bound of its own:
      // it ends because the name came from this very list, and it is skipped when there is none.
      std::size_t category_n = 0;
      while (categorised && category != kExpenseCategories[category_n]) ++category_n;
      const char* method = e % 10 == 1 ? "transfer" : e % 10 == 2 ? "card" : "cash";
      // The cash row is posted only once the expense is stored. Its party is the beneficiary if
      // named, else the category, else NULL.
      ok = expenses_.row(id, text_if(categorised, dataset_id("ecat", category_n)), amount, currency, rate,
                         in_pounds(amount, currency, rate), date_of(day), S(method), text_if(named, beneficiary),
                         text_if(e % 25 == 0, "INV-" + std::to_string(1000 + e)), text_if(e % 9 == 0, "فاتورة شهرية"),
                         S("u-owner"), at(day, "13:00:00")) &&
           post({"expense_payment", false, amount, currency, rate,
                 named ? SqlValue(beneficiary) : text_if(categorised, category), "expense", id, day,
                 categorised ? "مصروف — " + category : S("مصروف")},
                "cexp");
    }
    return ok;
  }

  /*
   * The checkouts' debts and the ones entered by hand, each with its
   * collections: eight in ten are paid (in one payment or two), one in part
   * and one not at all.
   */
  bool debts() {
    // Fills up with debts entered by hand until the total is reached; when the checkouts have
    // already supplied them all, nothing is added.
    for (std::size_t n = debt_records_.size(); n < size_.debts; ++n) {
      // Customer 0 is passed over, and the size must have at least two customers, since pick(0)
      // would divide by zero.
      std::size_t customer = 1 + pick(size_.customers - 1), day = pick(span_);
      bool usd = n % 3 == 0;
      debt_records_.push_back({dataset_id("debt", n), dataset_id("cus", customer), customer_names_[customer],
                               SqlValue(nullptr), usd ? 10.0 * static_cast<double>(1 + pick(10)) : 25000.0 * static_cast<double>(1 + pick(8)),
                               S(usd ? "USD" : "SYP"), usd ? kDollarRate : 1.0, day, S(), 0.0,
                               text_if(n % 4 == 0, "دين قديم")});
      // Refers into the vector and is valid only until the next push, so it is used for this log
      // entry alone.
      const DebtRecord& d = debt_records_.back();
      log(day, "create", "debt", d.id, plain(d.amount) + " " + d.currency);
    }
    bool ok = true;
    for (std::size_t n = 0; ok && n < debt_records_.size(); ++n) {
      const DebtRecord& d = debt_records_[n];
      std::vector<double> parts;
      // Taking the second part as amount minus half makes the two add up exactly. For 50000, debt
      // 4 is paid as 25000 twice, debt 5 at once, debt 8 only half, and debt 9 not at all.
      double half = round_half_up(d.amount / 2);
      if (n % 10 < 8 && n % 2) parts = {d.amount};
      else if (n % 10 < 8) parts = {half, d.amount - half};
      else if (n % 10 == 8) parts = {half};
      double paid = 0, gain = 0;
      // Dollars come back at 13500 against the 13000 they were lent at, so 50 of them leave a gain
      // of 50 * 500 = 25000 pounds. For pounds both rates are 1 and the gain is 0.
      const double pay_rate = d.currency == "SYP" ? 1.0 : kDollarRate + 500;
      for (double part : parts) paid += part, gain += round_half_up(part * (pay_rate - d.rate));
      // Written by hand as a list of one object, such as
      // [{"barber_id":"b-000002","amount":10000}]. The id holds only letters, digits and a dash,
      // so nothing needs escaping.
      std::string shares = d.barber_id.empty() ? S()
                                               : R"([{"barber_id":")" + d.barber_id + R"(","amount":)" + plain(d.share) + "}]";
      // Stored after the payments are added up, so the row already shows its final state although
      // the collections are inserted below.
      ok = debts_.row(d.id, d.customer_id, d.appointment_id, d.amount, d.currency, d.rate,
                      in_pounds(d.amount, d.currency, d.rate), paid, gain, S(paid >= d.amount ? "paid" : "open"),
                      date_of(d.day), d.notes, S("u-cashier"), at(d.day, "12:00:00"), text_if(!shares.empty(), shares));
      for (std::size_t k = 0; ok && k < parts.size(); ++k) {
        // Payments follow a week apart, shifted by the debt's number: debt 12 is paid 9 and 16
        // days later. A day past the end of the history becomes its last day.
        std::size_t day = later(d.day, 7 * (k + 1) + n % 5);
        if (!d.barber_id.empty()) {
          // The barber gets the part of the share that matches the part collected: with a share of
          // 10000 and a debt paid in two halves, 5000 each time.
          double earned = round_half_up(d.share * parts[k] / d.amount);
          // Takes the number back out of the id: b-000003 without its first two characters is
          // 000003, read as 3. It depends on the barbers' prefix being one letter.
          std::size_t barber = static_cast<std::size_t>(std::stoul(d.barber_id.substr(2)));
          if (earned > 0)
            ok = adjustments_.row(dataset_id("share", adjustment_count_++), d.barber_id, S("reward"), earned,
                                  "حصة من سداد دين الزبون «" + d.customer_name + "» بتاريخ " + date_of(d.day) +
                                      " — الحلاق " + barber_names_[barber],
                                  date_of(day), S("u-cashier"), S("debt"), d.id, at(day, "16:00:00"));
        }
        // ok stands first, so a failed share row also keeps the cash row from being written.
        ok = ok && post({"debt_collection", true, parts[k], d.currency, pay_rate, SqlValue(d.customer_name), "debt",
                         d.id, day, "تحصيل دين — " + d.customer_name},
                        "cdebt");
        log(day, "update", "debt", d.id, "سداد " + plain(parts[k]) + " " + d.currency);
      }
    }
    return ok;
  }

  /* Advances paid out of the drawer (the first entered as an opening balance), recovered but for the last two months'. */
  bool advances() {
    bool ok = true;
    // Counts on across advances, so that no two installments get the same id.
    std::size_t installment = 0;
    for (std::size_t n = 0; ok && n < size_.advances; ++n) {
      std::size_t day = n * span_ / size_.advances, barber = pick(kBarbers);
      double amount = 25000.0 * static_cast<double>(1 + pick(20));
      // Recovered means more than 60 days before the end: of 1827 days, day 1766 still is and day
      // 1767 is not. Installments end 28 days after the advance, so every paid date lies within
      // the history.
      bool split = n % 3 != 0, recovered = day + 60 < span_, reasoned = n % 2 == 1;
      std::int64_t count = split ? 4 : 1;
      std::string id = dataset_id("adv", n), reason = reasoned ? S("ظرف عائلي") : S();
      // The remaining sum is all or nothing: 0 once recovered, else the full amount, in line with
      // the paid mark set on every installment.
      ok = advances_.row(id, dataset_id("b", barber), amount, S("SYP"), 1.0, amount, date_of(day),
                         text_if(reasoned, reason), S(split ? "installments" : "full"), count,
                         recovered ? 0.0 : amount, S("u-owner"), nullptr, at(day, "14:00:00"));
      if (ok && n > 0)
        ok = post({"advance_payment", false, amount, S("SYP"), 1.0, SqlValue(barber_names_[barber]), "advance", id, day,
                   "سلفة — " + barber_names_[barber] + (reasoned ? " (" + reason + ")" : S())},
                  "cadv");
      // The last installment takes what the others leave, so the sum is exact whatever the
      // rounding: 25000 in four is 6250 each, while in three it would be 8333, 8333 and 8334.
      const double part = round_half_up(amount / static_cast<double>(count));
      for (std::int64_t k = 0; ok && split && k < count; ++k) {
        // Due dates are not held back to the history's end, so an advance from the last days has
        // installments due after it.
        std::string due = date_of(day + 7 * static_cast<std::size_t>(k + 1));
        ok = installments_.row(dataset_id("inst", installment++), id, k == count - 1 ? amount - part * static_cast<double>(count - 1) : part,
                               due, static_cast<std::int64_t>(recovered), text_if(recovered, due), at(day, "14:00:00"));
      }
    }
    return ok;
  }

  /* The last years' supplier payables: seven in ten paid, some in part; dollars paid at a better rate. */
  bool payables() {
    bool ok = true;
    for (std::size_t n = 0; ok && n < size_.payables; ++n) {
      std::size_t day = recent_day(n, size_.payables);
      bool usd = n % 4 == 1;
      S party = kSuppliers[pick(std::size(kSuppliers))], currency = usd ? "USD" : "SYP", id = dataset_id("pyb", n);
      double amount = usd ? 50.0 * static_cast<double>(1 + pick(10)) : 100000.0 * static_cast<double>(1 + pick(10));
      double rate = usd ? kDollarRate : 1.0, pay_rate = usd ? kDollarRate - 200 : 1.0;
      // In each twenty, numbers 0 to 13 are paid in full, 14 to 16 by half and 17 to 19 not at
      // all.
      double part = n % 20 < 14 ? amount : n % 20 < 17 ? round_half_up(amount / 2) : 0;
      // The sign is the reverse of a debt's, since paying out at a lower rate is the gain: 100
      // dollars at 12800 instead of 13000 save 20000 pounds.
      double gain = round_half_up(part * (rate - pay_rate));
      ok = payables_.row(id, party, S("مواد ومستحضرات"), amount, currency, rate, in_pounds(amount, currency, rate), part,
                         gain, S(part >= amount ? "paid" : "open"), date_of(day), date_of(later(day, 30)),
                         nullptr, S("u-owner"), at(day, "11:00:00"));
      log(day, "create", "payable", id, party + " — " + plain(amount) + " " + currency);
      // An unpaid payable gets neither a cash row nor a payment entry, only the creation logged
      // above.
      if (ok && part > 0) {
        std::size_t paid_on = later(day, 20);
        ok = post({"supplier_payment", false, part, currency, pay_rate, SqlValue(party), "payable", id, paid_on,
                   "دفعة التزام — " + party},
                  "cpyb");
        log(paid_on, "update", "payable", id, "سداد " + plain(part) + " " + currency);
      }
    }
    return ok;
  }

  /* The last years' attendance sheets, saved day by day, and the rewards and penalties given meanwhile. */
  bool staff_days() {
    using namespace std::chrono;
    bool ok = true;
    std::size_t row = 0;
    const sys_days first = size_.first_day();
    // Only the recent years have attendance; row numbers it without gaps, since skipped days do
    // not advance it.
    for (std::size_t day = recent_first_; ok && day < span_; ++day) {
      // Agrees with the work_days given to each barber in catalogue, which list every weekday
      // number but 5.
      if (weekday{first + days{static_cast<int>(day)}}.c_encoding() == 5) continue;  // Friday: nobody works
      for (std::size_t b = 0; ok && b < kBarbers; ++b) {
        S status = kAttendance[pick(std::size(kAttendance))];
        bool came = status == "present" || status == "late";
        // Arrival and departure are NULL for the absent and those on leave, and only a late
        // arrival gets a note.
        ok = attendance_.row(dataset_id("att", row++), dataset_id("b", b), date_of(day), status,
                             text_if(came, status == "late" ? "09:40" : "09:00"), text_if(came, "21:00"),
                             text_if(status == "late", "ازدحام الطريق"), S("u-owner"), at(day, "21:30:00"));
      }
      // One entry for the whole day's sheet, so the date serves as its id.
      log(day, "update", "attendance", date_of(day), "تسجيل دوام " + date_of(day));
    }
    for (std::size_t n = 0; ok && n < size_.pay_adjustments; ++n) {
      std::size_t day = recent_day(n, size_.pay_adjustments);
      bool reward = n % 5 < 3;
      // Amounts are positive for penalties too; the kind tells them apart. The two NULLs mark rows
      // given by hand, where shares from a debt name their source.
      ok = adjustments_.row(dataset_id("adj", n), dataset_id("b", pick(kBarbers)), S(reward ? "reward" : "penalty"),
                            5000.0 * static_cast<double>(1 + pick(10)), S(reward ? "عمل إضافي" : "تأخير متكرر"),
                            date_of(day), S("u-owner"), nullptr, nullptr, at(day, "20:00:00"));
    }
    return ok;
  }

  /* The entries the records above wrote, then the checkouts and sign-ins of the days up to the log's size. */
  bool activity() {
    // Compared before subtracting because the counts are unsigned. If the sources alone exceed the
    // size, nothing is added and all their entries are still written.
    const std::size_t fill = size_.activity_entries > entries_.size() ? size_.activity_entries - entries_.size() : 0;
    for (std::size_t k = 0; k < fill; ++k) {
      // Spreads the added entries over the visits, then moves on to the next completed one. The
      // search stops at the last visit, whatever its status.
      std::size_t a = k * size_.appointments / fill;
      while (a + 1 < size_.appointments && !completed_[a]) ++a;
      std::size_t day = a * span_ / size_.appointments;
      // Every fifth added entry is a sign-in, the rest are checkouts.
      if (k % 5 == 4) log(day, "login", "user", S("u-cashier"), S("الكاشير"));
      else log(day, "complete", "appointment", dataset_id("apt", a), "مقبوض " + plain(received_[a]));
    }
    bool ok = true;
    for (std::size_t n = 0; ok && n < entries_.size(); ++n) {
      const Entry& e = entries_[n];
      char time[24];
      // Spreads the times by entry number within working hours: entry 3725 gets 14:05:02.725. The
      // times do not follow the numbering within a day.
      std::snprintf(time, sizeof time, "%02zu:%02zu:%02zu.%03zu", 9 + n % 12, n % 60, n / 60 % 60, n % 1000);
      ok = activity_.row(dataset_id("act", n), S("u-cashier"), S("الكاشير"), S(e.action), S(e.entity_type), e.entity_id,
                         e.details, date_of(e.day) + "T" + time + "Z");
    }
    return ok;
  }

  // Only a reference, so the size must outlive the generator. Members are initialised in
  // declaration order, and the two below are computed from this one, the second also from the
  // first.
  const DatasetSize& size_;
  const std::size_t span_, recent_first_;
  std::mt19937_64 rng_;
  Inserter users_, barbers_, categories_, services_, currencies_, customers_, appointments_, appointment_services_,
      payments_, cash_, expense_categories_, expenses_, debts_, advances_, installments_, payables_, attendance_,
      adjustments_, activity_;
  // Indexed by the number in the barber's or customer's id.
  std::vector<std::string> barber_names_, customer_names_;
  std::vector<double> price_, received_;  // a service's price; the pounds a visit's checkout received
  std::vector<bool> completed_;
  std::vector<DebtRecord> debt_records_;
  std::vector<Entry> entries_;
  // The first numbers all rows made by post, the second only the barbers' shares; rewards and
  // penalties use their loop's count under another prefix.
  std::size_t cash_count_ = 0, adjustment_count_ = 0;
};

}  // namespace

// Holds the database's lock until it returns. On false the rows have been rolled back and the
// engine's message is in error, which may be null.
bool generate_busy_years(DbState& state, std::string* error, const DatasetSize& size) {
  auto g = state.lock();
  sqlite3* db = g.db();
  auto fail = [&] {
    // Read before the rollback, because the next statement on the connection replaces the message.
    if (error) *error = engine_message(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  // A fresh file is written wholesale: nothing follows its changes, and the
  // transaction's pages stay in memory instead of spilling into the WAL file.
  JournalPause pause(db);
  // A negative size is in KiB, so this allows about 1 GB of pages.
  sqlite3_exec(db, "PRAGMA cache_size = -1000000", nullptr, nullptr, nullptr);
  if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  // Prepared inside the transaction and still alive at the commit; each insert is reset after its
  // row, so none is left running by then.
  Generator generator(db, size);
  if (!generator.prepared() || !generator.run()) return fail();
  // A failed commit can leave the transaction open, so it takes the same way out, with a rollback.
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  // Back to 2000 KiB, which is SQLite's usual default, for whatever uses the connection next.
  sqlite3_exec(db, "PRAGMA cache_size = -2000", nullptr, nullptr, nullptr);
  return true;
}

}  // namespace kavelo::bench
