/*
** The benchmark dataset: a busy salon's years, written straight
** through SQLite's C API in one transaction with one prepared statement per
** table, so that generating it costs seconds and measures nothing.
*/
#include "dataset.hpp"

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "db/statement.hpp"

namespace kavelo::bench {

std::string dataset_id(const char* prefix, std::size_t n) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s-%06zu", prefix, n);
  return buf;
}

DatasetSize DatasetSize::busy_years(int years) {
  DatasetSize five, size;
  auto times = [&](std::size_t n) { return n * static_cast<std::size_t>(years) / 5; };
  size.years = years;
  size.customers = times(five.customers);
  size.appointments = times(five.appointments);
  size.appointment_services = times(five.appointment_services);
  size.payments = times(five.payments);
  size.cash_transactions = times(five.cash_transactions);
  return size;
}

std::size_t DatasetSize::days() const {
  using namespace std::chrono;
  return static_cast<std::size_t>((sys_days{year{2025} / January / 1} - sys_days{year{first_year()} / January / 1}).count());
}

std::string dataset_date(std::size_t day, int first_year) {
  using namespace std::chrono;
  year_month_day d{sys_days{year{first_year} / January / 1} + days{static_cast<int>(day)}};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return buf;
}

namespace {

/* One prepared insert, bound afresh for each row. */
class Inserter {
 public:
  Inserter(sqlite3* db, const char* sql) : st_(db, sql) {}
  template <class... V>
  bool row(const V&... values) {
    const SqlValue bound[] = {SqlValue(values)...};  // alive until the step
    for (std::size_t i = 0; i < sizeof...(V); ++i) st_.bind(static_cast<int>(i + 1), bound[i]);
    bool ok = run_statement(st_);
    sqlite3_reset(st_.get());
    return ok;
  }
  bool prepared() const { return st_.prepared(); }

 private:
  Statement st_;
};

const char* const kFirstNames[] = {"أحمد", "محمد", "خالد", "سامر", "رامي", "فادي", "علي", "حسن", "عمر", "يوسف",
                                   "Karim", "Nour", "Layla", "Sara", "Maya"};
const char* const kLastNames[] = {"الحلبي", "الشامي", "العلي", "الأحمد", "الخطيب", "النجار", "الحداد", "Haddad",
                                  "Khoury", "Nasser"};
const char* const kStatuses[] = {"completed", "completed", "completed", "completed", "completed", "completed",
                                 "completed", "completed", "completed", "completed", "completed", "completed",
                                 "completed", "completed", "completed", "completed", "completed", "cancelled",
                                 "no_show", "booked"};
const char* const kCashTypes[] = {"expense", "advance", "salary", "partner_withdrawal", "debt_payment", "deposit"};

}  // namespace

bool generate_busy_years(DbState& state, std::string* error, const DatasetSize& size) {
  auto g = state.lock();
  sqlite3* db = g.db();
  auto fail = [&] {
    if (error) *error = engine_message(db);
    return false;
  };
  if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  std::mt19937_64 rng(20241231);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  const std::string stamp = dataset_date(0, size.first_year()) + "T08:00:00.000Z";
  const std::size_t span = size.days();
  auto date_of = [&](std::size_t day) { return dataset_date(day, size.first_year()); };

  Inserter users(db, "INSERT INTO users (id, username, display_name, pin_hash, role, allowed_pages, created_at) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  Inserter barbers(db, "INSERT INTO barbers (id, name, phone, specialty, commission_rate, pay_model, work_days, "
                       "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  Inserter categories(db, "INSERT INTO service_categories (id, name, sort_order, created_at) VALUES (?1, ?2, ?3, ?4)");
  Inserter services(db, "INSERT INTO services (id, category_id, name, price, currency, duration_minutes, created_at) "
                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  Inserter currencies(db, "INSERT INTO currencies (id, code, name, symbol, is_base, created_at) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  Inserter customers(db, "INSERT INTO customers (id, name, phone, whatsapp, preferred_barber_id, notes, is_vip, "
                         "visit_count, total_paid, last_visit, created_at) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
  Inserter appointments(db, "INSERT INTO appointments (id, customer_id, barber_id, actual_barber_id, date, start_time, "
                            "duration_minutes, status, source, notes, total_amount, discount, final_amount, is_walk_in, "
                            "created_at, updated_at, paid_amount_syp) "
                            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)");
  Inserter appointment_services(db, "INSERT INTO appointment_services (id, appointment_id, service_id, barber_id, "
                                    "price_at_time, commission_rate, commission_amount, created_at) "
                                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  Inserter payments(db, "INSERT INTO payments (id, appointment_id, amount, currency, exchange_rate, amount_syp, method, "
                        "received_by, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  Inserter cash(db, "INSERT INTO cash_transactions (id, type, direction, amount, currency, exchange_rate, amount_syp, "
                    "party_name, ref_type, ref_id, date, notes, created_by, created_at) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
  for (const Inserter* i : {&users, &barbers, &categories, &services, &currencies, &customers, &appointments,
                            &appointment_services, &payments, &cash})
    if (!i->prepared()) return fail();

  using S = std::string;
  bool ok = users.row(S("u-owner"), S("owner"), S("المالك"), S("sha256:0f1e"), S("owner"), nullptr, S(stamp)) &&
            users.row(S("u-cashier"), S("cashier"), S("الكاشير"), S("sha256:a1b2"), S("cashier"),
                      S(R"(["appointments","cash","customers"])"), S(stamp)) &&
            currencies.row(S("cur-syp"), S("SYP"), S("ليرة سورية"), S("ل.س"), std::int64_t{1}, S(stamp)) &&
            currencies.row(S("cur-usd"), S("USD"), S("دولار أمريكي"), S("$"), std::int64_t{0}, S(stamp));
  const std::size_t kBarbers = 8, kCategories = 5, kServices = 30;
  for (std::size_t b = 0; ok && b < kBarbers; ++b)
    ok = barbers.row(dataset_id("b", b), S(kFirstNames[b % 10]) + " " + kLastNames[b % 10], "09" + std::to_string(40000000 + b),
                     S(b % 2 ? "حلاقة" : "تجميل"), b < 6 ? 40.0 : 0.0, S(b < 6 ? "commission" : "monthly"),
                     S("[0,1,2,3,4,6]"), S(stamp));
  for (std::size_t c = 0; ok && c < kCategories; ++c)
    ok = categories.row(dataset_id("cat", c), "فئة " + std::to_string(c + 1), static_cast<std::int64_t>(c), S(stamp));
  std::vector<double> price(kServices);
  for (std::size_t s = 0; ok && s < kServices; ++s) {
    price[s] = 5000.0 * static_cast<double>(1 + s % 12);
    ok = services.row(dataset_id("svc", s), dataset_id("cat", s % kCategories), "خدمة " + std::to_string(s + 1),
                      price[s], S("SYP"), static_cast<std::int64_t>(15 + 15 * (s % 4)), S(stamp));
  }
  for (std::size_t c = 0; ok && c < size.customers; ++c)
    ok = customers.row(dataset_id("cus", c), S(kFirstNames[pick(15)]) + " " + kLastNames[pick(10)],
                       "09" + std::to_string(30000000 + c), c % 3 ? SqlValue("09" + std::to_string(30000000 + c)) : SqlValue(nullptr),
                       c % 4 ? SqlValue(dataset_id("b", c % kBarbers)) : SqlValue(nullptr),
                       c % 7 ? SqlValue(nullptr) : SqlValue(S("يفضل القص القصير")), static_cast<std::int64_t>(c % 25 == 0),
                       static_cast<std::int64_t>(pick(60)), static_cast<double>(pick(200)) * 5000.0,
                       date_of(pick(span)), S(stamp));

  std::vector<double> appointment_total(size.appointments);
  for (std::size_t a = 0; ok && a < size.appointments; ++a) {
    std::size_t day = a * span / size.appointments;
    bool walk_in = a % 10 < 3;
    const char* status = kStatuses[pick(20)];
    std::size_t s1 = pick(kServices), s2 = pick(kServices);
    double total = price[s1] + price[s2], discount = a % 9 == 0 ? 5000.0 : 0.0;
    appointment_total[a] = total - discount;
    char time[8];
    std::snprintf(time, sizeof time, "%02zu:%02zu", 9 + pick(12), 15 * pick(4));
    std::string barber = dataset_id("b", pick(kBarbers)), date = date_of(day);
    ok = appointments.row(dataset_id("apt", a), walk_in ? S("walk_in") : dataset_id("cus", pick(size.customers)),
                          barber, barber, date, S(time), std::int64_t{45}, S(status), S(walk_in ? "walk_in" : "phone"),
                          a % 11 ? SqlValue(nullptr) : SqlValue(S("موعد مع ملاحظة")), total, discount, total - discount,
                          static_cast<std::int64_t>(walk_in), date + "T10:00:00.000Z", date + "T11:00:00.000Z",
                          S(status) == "completed" ? SqlValue(static_cast<std::int64_t>(total - discount)) : SqlValue(nullptr));
    for (std::size_t k = 0; ok && k < 2 && a * 2 + k < size.appointment_services; ++k) {
      std::size_t svc = k ? s2 : s1;
      ok = appointment_services.row(dataset_id("as", a * 2 + k), dataset_id("apt", a), dataset_id("svc", svc), barber,
                                    price[svc], 40.0, price[svc] * 0.4, date + "T10:00:00.000Z");
    }
  }
  for (std::size_t p = 0; ok && p < size.payments; ++p) {
    std::size_t a = p % size.appointments;
    bool usd = p % 8 == 0;
    double syp = appointment_total[a] / (p < size.appointments ? 1.0 : 2.0);
    ok = payments.row(dataset_id("pay", p), dataset_id("apt", a), usd ? syp / 13000.0 : syp, S(usd ? "USD" : "SYP"),
                      usd ? 13000.0 : 1.0, syp, S(p % 5 ? "cash" : "card"), S("u-cashier"),
                      date_of(a * span / size.appointments) + "T12:00:00.000Z");
  }
  for (std::size_t c = 0; ok && c < size.cash_transactions; ++c) {
    std::size_t day = c * span / size.cash_transactions;
    bool income = c % 4 != 3 && c < size.payments;
    const char* type = income ? "appointment_income" : kCashTypes[pick(6)];
    double amount = income ? appointment_total[c % size.appointments] : 1000.0 * static_cast<double>(1 + pick(100));
    ok = cash.row(dataset_id("cash", c), S(type), S(income ? "in" : "out"), amount, S("SYP"), 1.0, amount,
                  income ? SqlValue(nullptr) : SqlValue(S("مورد المواد")), income ? SqlValue(S("payment")) : SqlValue(nullptr),
                  income ? SqlValue(dataset_id("pay", c)) : SqlValue(nullptr), date_of(day),
                  c % 13 ? SqlValue(nullptr) : SqlValue(S("دفعة شهرية")), S("u-owner"), date_of(day) + "T18:00:00.000Z");
  }
  if (!ok) return fail();
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  return true;
}

}  // namespace kavelo::bench
