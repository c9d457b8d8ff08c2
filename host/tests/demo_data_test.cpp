// The demo salon and the wipe of business data.
#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "collection_support.hpp"
#include "commands/demo_data.hpp"

using namespace kavelo::testing;
using nlohmann::json;
namespace chr = std::chrono;
namespace fs = std::filesystem;

namespace {

// Tables the wipe must empty. Customers belongs here too but is checked separately, because the
// walk-in customer is put back into it.
const char* const kBusinessTables[] = {
    "appointments", "appointment_services", "payments", "daily_closings", "customers", "customer_photos",
    "barbers", "services", "service_categories", "expense_categories", "expenses", "advances",
    "advance_installments", "packages", "package_items", "debts", "payables", "cash_transactions",
    "partners", "attendance", "pay_adjustments", "leaves", "activity_log"};

// Tables compared row by row before and after the wipe, not just by their number of rows.
const char* const kKeptTables[] = {"users", "currencies", "exchange_rates", "application_settings"};

// Gives today's date in local time, moved by the given number of days, as YYYY-MM-DD. The sum is
// done on a day count, so month and year ends need no special care: one day after 2026-01-31 is
// 2026-02-01.
std::string local_date(int days_from_today) {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  chr::sys_days day = chr::sys_days(chr::year_month_day{chr::year(t.tm_year + 1900),
                                                        chr::month(unsigned(t.tm_mon + 1)),
                                                        chr::day(unsigned(t.tm_mday))}) +
                      chr::days(days_from_today);
  chr::year_month_day ymd(day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
  return buf;
}

/* A salon with a row in many business tables and in every kept one. */
void fill_salon(SchemaHost& host) {
  host.insert("barbers", {{"id", "b1"}, {"name", "أحمد"}, {"created_at", "2026-01-01"}});
  host.insert("customers", {{"id", "c1"}, {"name", "سامر"}, {"created_at", "2026-01-01"}});
  // Refers to c1 and b1, so the customer and the barber are inserted first.
  host.insert("appointments", {{"id", "a1"}, {"customer_id", "c1"}, {"barber_id", "b1"}, {"date", "2026-01-02"},
                               {"start_time", "10:00"}, {"duration_minutes", 30}, {"created_at", "x"}});
  host.insert("expenses", {{"id", "e1"}, {"amount", 5}, {"amount_syp", 5}, {"date", "2026-01-02"},
                           {"created_at", "x"}});
  host.insert("activity_log", {{"id", "l1"}, {"action", "create"}, {"entity_type", "customer"}, {"created_at", "x"}});
  host.insert("users", {{"id", "u1"}, {"username", "u"}, {"display_name", "مدير"}, {"pin_hash", "h"},
                        {"created_at", "x"}});
  host.insert("currencies", {{"id", "cur1"}, {"code", "USD"}, {"name", "دولار"}, {"created_at", "x"}});
  host.insert("exchange_rates", {{"id", "r1"}, {"currency_code", "USD"}, {"rate", 130}, {"created_at", "x"}});
  host.insert("application_settings", {{"key", "salon_name"}, {"value", "صالون"}});
}

/* A host whose resource folder holds the given demo document. */
struct DemoHost : SchemaHost {
  TempDir resources;
  // app.resources is the base folder, below which the command looks for
  // resources/aleppo-demo.json; hence the second "resources" level. The stream is a temporary and
  // closes at the end of its statement, so the document is fully on disk before any command runs.
  explicit DemoHost(const std::string& document) {
    app.resources = resources.path();
    fs::create_directories(resources / "resources");
    std::ofstream(resources / "resources" / "aleppo-demo.json") << document;
  }
};

}  // namespace

TEST(Wipe, EmptiesBusinessDataKeepsTheRestAndPutsTheWalkInBack) {
  SchemaHost host;
  fill_salon(host);
  std::map<std::string, json> kept;
  // Taken before the first wipe, so both rounds are compared with the original rows and not with
  // each other.
  for (const char* t : kKeptTables) kept[t] = host.all(t);

  for (int round = 0; round < 2; ++round) {  // the second on an already empty salon
    Answer a = host.call("wipe_business_data");
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.value, nullptr);
    for (const char* t : kBusinessTables)
      if (std::string(t) != "customers") EXPECT_TRUE(host.all(t).empty()) << t;
    json customers = host.all("customers");
    ASSERT_EQ(customers.size(), 1u);
    EXPECT_EQ(customers[0].at("id"), "walk_in");
    EXPECT_EQ(customers[0].at("name"), "زبون غير دائم");
    for (const char* t : kKeptTables) EXPECT_EQ(host.all(t), kept[t]) << t;
    // This setting belongs to the connection and not to the file, so it is read on the host's own
    // connection. Left off, later commands could store references to rows that do not exist.
    EXPECT_EQ(raw_value(host.db(), "PRAGMA foreign_keys"), "1");
  }
}

TEST(Wipe, AFailureRollsEverythingBack) {
  SchemaHost host;
  fill_salon(host);
  // The last tables fail after the first ones were already emptied.
  ASSERT_EQ(raw_sql(host.db(), "DROP TABLE leaves"), "");
  Answer a = host.call("wipe_business_data");
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.error, "no such table: leaves");
  // Two are c1 and the one customer a fresh SchemaHost already has. Both must be back although the
  // failure came at a different table.
  EXPECT_EQ(host.all("customers").size(), 2u);
  EXPECT_EQ(host.all("appointments").size(), 1u);
  EXPECT_EQ(raw_value(host.db(), "PRAGMA foreign_keys"), "1");
}

TEST(DemoScenario, FailuresLeaveTheDatabaseAsItWas) {
  // Only the parser and file errors with variable endings are matched by their start. The NUL case
  // passes its length of 18, since a plain literal would stop at the NUL: the document takes 12
  // characters, so the NUL is the 13th, which is the column in the message. It shows that bytes
  // after a complete document are refused, not ignored.
  struct Case {
    const char* name;
    std::optional<std::string> document;  // no file at all when absent
    std::string error;                    // the whole text, or its start when prefix
    bool prefix;
  } cases[] = {
      {"no file", std::nullopt, "Failed to read demo file at ", true},
      {"not JSON", "{\"data\": ", "Invalid demo JSON: ", true},
      {"a NUL then junk after the document", std::string("{\"data\": {}}\0 junk", 18),
       "Invalid demo JSON: parse error at line 1, column 13: syntax error while parsing value - unexpected control "
       "character U+0000 (NUL); expected end of input",
       false},
      {"no data", R"({"exported_at": "2026-01-01"})", "Invalid demo file format: missing 'data' object", false},
      {"data no object", R"({"data": []})", "Invalid demo file format: missing 'data' object", false},
      {"document no object", R"([{"data": {}}])", "Invalid demo file format: missing 'data' object", false},
      {"a row the import refuses", R"({"data": {"customers": [{"id": "c9", "nope": 1}]}})",
       "table customers has no column named nope", false},
  };
  for (const auto& c : cases) {
    DemoHost host(c.document.value_or(""));
    const fs::path file = host.resources / "resources" / "aleppo-demo.json";
    // DemoHost writes a file in every case, so the missing one is made by deleting it again.
    if (!c.document) fs::remove(file);
    // With the customer a fresh host already has, this makes the two rows expected after each
    // failure.
    host.insert("customers", {{"id", "keep"}, {"name", "باقٍ"}, {"created_at", "2025-01-01"}});
    Answer a = host.call("load_demo_scenario");
    ASSERT_FALSE(a.ok) << c.name;
    if (c.prefix) {
      // rfind from position 0 can match only at the start, so 0 means the error begins with the
      // expected text. The size check then requires some detail to follow it.
      EXPECT_EQ(a.error.rfind(c.error, 0), 0u) << c.name << ": " << a.error;
      EXPECT_GT(a.error.size(), c.error.size()) << c.name;
    } else {
      EXPECT_EQ(a.error, c.error) << c.name;
    }
    if (!c.document)
      EXPECT_EQ(a.error, "Failed to read demo file at " + file.string() + ": الملف أو المجلد غير موجود: No such file or directory");
    // The document with the unknown column parses correctly and fails only at the insert, so here
    // the unchanged count shows that the import was undone, not merely never begun.
    EXPECT_EQ(host.all("customers").size(), 2u) << c.name;
    EXPECT_EQ(raw_value(host.db(), "PRAGMA foreign_keys"), "1") << c.name;
  }
}

TEST(DemoScenario, NoResourceFolderIsRefused) {
  // No resource folder is set on this host, unlike in DemoHost, so the command fails before it has
  // any path to read.
  SchemaHost host;
  Answer a = host.call("load_demo_scenario");
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.error, "تعذّر تحديد مجلد موارد التطبيق");
}

TEST(DemoScenario, ShiftMovesOnlyWholeLeadingDatesOfTheDateMembers) {
  // The first ten characters move only if they form a real calendar date, and the rest is copied
  // as it stands, without converting the time zone. 2026-12-25 plus 10 is day 35 of December, 31
  // of which are used up, giving 2027-01-04; 2024 is a leap year, so February 28 plus 1 is the
  // 29th. 2026-02-30 does not exist and stays, as do short forms and values that are not strings.
  struct Case {
    json before;
    int shift;
    json after;
  } cases[] = {
      {"2026-12-05", 10, "2026-12-15"},
      {"2026-12-25T23:59:59.000Z", 10, "2027-01-04T23:59:59.000Z"},
      {"2024-02-28 10:00", 1, "2024-02-29 10:00"},
      {"2026-03-01T08:00:00+03:00", -1, "2026-02-28T08:00:00+03:00"},
      {"2026-02-30", 1, "2026-02-30"},
      {"2026-1-5", 1, "2026-1-5"},
      {"26-01-05xx", 1, "26-01-05xx"},
      {"اليوم", 1, "اليوم"},
      {20260105, 1, 20260105},
      {nullptr, 1, nullptr},
  };
  for (const auto& c : cases) {
    // The same value is placed under a date member, under another name and one level deeper, and a
    // fourth date stands where a table's rows should be. Only the first may change.
    json data = {{"rows", json::array({{{"date", c.before}, {"birthday", c.before}, {"nested", {{"date", c.before}}}}})},
                 {"not_rows", "2026-01-01"}};
    kavelo::shift_demo_dates(data, c.shift);
    const json& row = data["rows"][0];
    EXPECT_EQ(row["date"], c.after) << c.before;
    EXPECT_EQ(row["birthday"], c.before) << "not a date member";
    EXPECT_EQ(row["nested"]["date"], c.before) << "nested values stay";
    EXPECT_EQ(data["not_rows"], "2026-01-01");
  }
  // Each of these eight names has to be moved, from the 1st to the 3rd with a shift of 2. The two
  // names added below look like dates as well but must keep their values.
  json keys = json::object();
  for (const char* k : {"date", "to_date", "due_date", "paid_date", "from_date", "last_visit", "created_at",
                        "updated_at"})
    keys[k] = "2026-01-01T10:00:00Z";
  keys["period_from"] = keys["archived_at"] = "2026-01-01";
  // The 7 is a row that is not an object; it must be passed over without an exception.
  json data = {{"t", json::array({keys, 7})}};
  kavelo::shift_demo_dates(data, 2);
  for (auto& [k, v] : data["t"][0].items())
    EXPECT_EQ(v, k == "period_from" || k == "archived_at" ? "2026-01-01" : "2026-01-03T10:00:00Z") << k;
}

TEST(DemoScenario, DatesMoveByTheDaysFromTheExportToToday) {
  // Exported today, ten days ago, and three days ahead.
  for (int age : {0, 10, -3}) {
    // The shift equals age, so the export day lands on today and the day before it on yesterday.
    // With age 10, day_before is 11 days ago and moves to 1 day ago; with age -3 the export lies
    // ahead and the dates move back by 3.
    const std::string exported = local_date(-age), day_before = local_date(-age - 1);
    json data = {
        {"customers", json::array({{{"id", "c1"}, {"name", "سامر"}, {"birthday", day_before},
                                    {"last_visit", day_before}, {"created_at", exported + "T10:15:00.000+03:00"}}})},
        {"cash_transactions", json::array({{{"id", "t1"}, {"type", "opening_cash"}, {"date", exported},
                                            {"period_from", day_before}, {"created_at", exported}}})},
    };
    DemoHost host(json{{"exported_at", exported + "T20:00:00.000Z"}, {"data", data}}.dump());
    Answer a = host.call("load_demo_scenario");
    ASSERT_TRUE(a.ok) << age << ": " << a.error;
    json customer = host.all("customers")[0], cash = host.all("cash_transactions")[0];
    EXPECT_EQ(customer["last_visit"], local_date(-1)) << age;
    EXPECT_EQ(customer["created_at"], local_date(0) + "T10:15:00.000+03:00") << age;
    // Birthdays and period_from keep their original dates even though the members beside them in
    // the same row move.
    EXPECT_EQ(customer["birthday"], day_before) << age;
    EXPECT_EQ(cash["date"], local_date(0)) << age;
    EXPECT_EQ(cash["period_from"], day_before) << age;
    EXPECT_TRUE(host.all("users").empty()) << "a restore: tables the demo lacks end empty";
  }
}

TEST(DemoScenario, TheShippedSalonLoadsIntoANewDatabase) {
  SchemaHost host;
  // Two steps up from this source file is the host folder, where the real document lies. The path
  // comes from __FILE__, so the source tree must still be in place when the test runs.
  host.app.resources = fs::path(__FILE__).parent_path().parent_path();  // host/resources/aleppo-demo.json
  Answer a = host.call("load_demo_scenario");
  ASSERT_TRUE(a.ok) << a.error;
  json users = host.all("users");
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0]["role"], "owner");
  EXPECT_EQ(users[0]["pin_hash"], "e7a73de814b0d0b53b9ee54b1c703394626969009b9c265987efb2b6b4ba43c6")
      << "the default PIN signs the owner in";
  EXPECT_EQ(raw_value(host.db(), "SELECT name FROM customers WHERE id = 'walk_in'"), "زبون غير دائم");
  // The shift keeps distances from the export day, so the latest booking, two days after it in the
  // document, ends up two days from now whenever the test is run.
  EXPECT_EQ(raw_value(host.db(), "SELECT max(date) FROM appointments"), local_date(2)) << "bookings ahead of today";
  EXPECT_EQ(raw_value(host.db(), "PRAGMA foreign_key_check"), "") << "every reference resolves";
}
