// The schema, the column upgrades, the one-time upgrades and the walk-in row.
#include <regex>

#include "collection_support.hpp"
#include "commands/collection_values.hpp"
#include "db/schema.hpp"

using namespace kavelo;
using namespace kavelo::testing;
using nlohmann::json;

namespace {

// Gives the first column of each row as text, with the database lock held until the statement is
// finalized. The queries must not yield NULL there, because a string is built straight from the
// column pointer.
std::vector<std::string> names_of(DbState& db, const std::string& sql) {
  auto g = db.lock();
  sqlite3_stmt* st = nullptr;
  std::vector<std::string> out;
  // SQL that fails to prepare leaves st null. The step loop then ends at once and the result is an
  // empty list, which the comparisons in the tests show as a mismatch.
  sqlite3_prepare_v2(g.db(), sql.c_str(), -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return out;
}

std::vector<std::string> columns_of(DbState& db, const std::string& table) {
  return names_of(db, "SELECT name FROM pragma_table_info('" + table + "')");
}

// SQLite's ADD COLUMN appends, so columns added by upgrades are found at the end, in the order
// they were added. n must not exceed the number of columns, or the range would start before the
// list does.
std::vector<std::string> last_columns(DbState& db, const std::string& table, std::size_t n) {
  auto c = columns_of(db, table);
  return {c.end() - static_cast<std::ptrdiff_t>(n), c.end()};
}

// Matches a text such as 2026-01-31 09:05:00. It is used with regex_match, which needs the whole
// text to fit, so a T between date and time or a fraction of a second fails.
const std::regex kEngineTime(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");

}  // namespace

TEST(Schema, NewFileGetsEveryTableIndexUpgradeColumnMarkerAndTheWalkInRow) {
  SchemaHost host;
  // In a new file the rowid order of sqlite_master is the order of creation, so this also ties the
  // order of the CREATE statements to that of ALLOWED_COLLECTIONS.
  auto tables = names_of(host.db(), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
  EXPECT_EQ(tables, std::vector<std::string>(ALLOWED_COLLECTIONS.begin(), ALLOWED_COLLECTIONS.end()));
  // Indexes that SQLite makes itself for PRIMARY KEY and UNIQUE have no SQL text. Leaving them out
  // makes the count cover only the indexes the schema names.
  auto indexes = names_of(host.db(),
                          "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY rowid");
  EXPECT_EQ(indexes.size(), 34u);
  EXPECT_EQ(indexes.front(), "idx_appointments_date");
  EXPECT_EQ(indexes.back(), "idx_payables_unconverted");

  EXPECT_EQ(last_columns(host.db(), "appointments", 4),
            (std::vector<std::string>{"paid_amount_syp", "forgiven_amount_syp", "credit_granted_syp",
                                      "credit_applied_syp"}));
  EXPECT_EQ(last_columns(host.db(), "daily_closings", 4),
            (std::vector<std::string>{"total_expenses", "cash_expected", "cash_actual", "difference"}));
  EXPECT_EQ(last_columns(host.db(), "debts", 1), std::vector<std::string>{"barber_shares"});
  EXPECT_EQ(raw_value(host.db(), "SELECT count(*) FROM sqlite_master AS m, pragma_table_info(m.name) "
                                 "WHERE m.type = 'table'"),
            "277");

  json walk_in = host.ok("get_by_id", {{"collection", "customers"}, {"id", "walk_in"}});
  EXPECT_EQ(walk_in["name"], "زبون غير دائم");
  EXPECT_EQ(walk_in["visit_count"], 0);
  // Compared as text because the JSON library treats 0 and 0.0 as equal. The text shows that the
  // value comes out as a real number, unlike visit_count.
  EXPECT_EQ(walk_in["total_paid"].dump(), "0.0");
  EXPECT_EQ(walk_in["is_vip"], 0);
  EXPECT_EQ(walk_in["is_archived"], 0);
  EXPECT_TRUE(walk_in["phone"].is_null());
  EXPECT_TRUE(std::regex_match(walk_in["created_at"].get<std::string>(), kEngineTime));

  json settings = host.all("application_settings");
  // An assertion that stops the test, since the rows at 0 and 1 are read by index below.
  ASSERT_EQ(settings.size(), 2u);
  for (const json& marker : settings) {
    EXPECT_EQ(marker["value"], "done");
    EXPECT_TRUE(std::regex_match(marker["updated_at"].get<std::string>(), kEngineTime));
  }
  EXPECT_EQ(settings[0]["key"].get<std::string>() + " " + settings[1]["key"].get<std::string>(),
            "mig_pay_model_and_v1 mig_walkin_customer_v1");
}

TEST(Schema, SecondCallChangesNothing) {
  SchemaHost host;
  // Takes the SQL of each table and index that has one, together with the rows of every allowed
  // collection. A second run that added a row, altered a column or changed a stored value would
  // show up as a difference.
  auto snapshot = [&] {
    json s;
    s["schema"] = names_of(host.db(), "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid");
    for (auto c : ALLOWED_COLLECTIONS) s[std::string(c)] = host.all(std::string(c));
    return s;
  };
  json before = snapshot();
  EXPECT_TRUE(host.call("init_db").ok);
  EXPECT_EQ(snapshot(), before);
}

TEST(Schema, OldDatabaseGetsItsMissingColumnsRepairsAndOneTimeUpgrades) {
  HostFixture host;
  // The plain fixture opens a database without a schema, so these five tables are the old state.
  // raw_sql gives back an empty text on success, and a typing error in this block would stop the
  // test here.
  ASSERT_EQ(raw_sql(host.db(), R"sql(
    CREATE TABLE daily_closings (id TEXT PRIMARY KEY, date TEXT NOT NULL UNIQUE, total_revenue REAL NOT NULL DEFAULT 0,
      created_at TEXT NOT NULL);
    CREATE TABLE barbers (id TEXT PRIMARY KEY, name TEXT NOT NULL, commission_rate REAL NOT NULL DEFAULT 0,
      pay_model TEXT NOT NULL DEFAULT 'commission', created_at TEXT NOT NULL);
    CREATE TABLE customers (id TEXT PRIMARY KEY, name TEXT NOT NULL, phone TEXT, visit_count INTEGER NOT NULL DEFAULT 0,
      total_paid REAL NOT NULL DEFAULT 0, created_at TEXT NOT NULL);
    CREATE TABLE debts (id TEXT PRIMARY KEY, customer_id TEXT NOT NULL, amount_syp REAL NOT NULL,
      status TEXT NOT NULL DEFAULT 'open', date TEXT NOT NULL, created_at TEXT NOT NULL);
    CREATE TABLE pay_adjustments (id TEXT PRIMARY KEY, barber_id TEXT NOT NULL, amount REAL NOT NULL DEFAULT 0,
      date TEXT NOT NULL, created_at TEXT NOT NULL);
    INSERT INTO daily_closings VALUES ('d1', '2024-01-01', 500, 'x');
    INSERT INTO barbers VALUES ('monthly', 'M', 10, 'monthly', 'x'), ('daily', 'D', 5, 'daily', 'x'),
      ('commission', 'C', 40, 'commission', 'x');
    INSERT INTO customers VALUES ('walk_in', 'Old name', '0999', 3, 0, 'x'), ('c1', 'A', NULL, 0, 0, 'x');
    INSERT INTO debts VALUES ('owed', 'c1', 1500, 'open', '2024-01-01', 'x'), ('zero', 'c1', 0, 'open', '2024-01-01', 'x');
  )sql"), "");
  Answer upgraded = host.call("init_db");
  ASSERT_TRUE(upgraded.ok) << upgraded.error;

  // SQL's quote() keeps the storage type visible: text comes in quotes, a missing value as NULL, a
  // real as 14.0 and an integer as 6. The expected texts therefore check the type of an upgraded
  // column as well as its value.
  auto cell = [&](const std::string& table, const std::string& id, const std::string& column) {
    return raw_value(host.db(), "SELECT quote(" + column + ") FROM " + table + " WHERE id = '" + id + "'");
  };
  // The rows come in contrasting pairs. The debt 'owed' gets its amount from amount_syp, 1500,
  // while 'zero' has nothing to carry over and stays at 0.0. The rates 10 and 5 of the monthly and
  // daily barbers become 0.0, while the commission barber keeps 40.0. The walk_in customer that
  // was already there keeps its old name.
  struct Case {
    const char* table;
    const char* id;
    const char* column;
    const char* expected;  // as SQL's quote() writes it
  } cases[] = {
      {"daily_closings", "d1", "total_expenses", "0.0"},
      {"daily_closings", "d1", "difference", "0.0"},
      {"debts", "owed", "amount", "1500.0"},
      {"debts", "owed", "currency", "'SYP'"},
      {"debts", "owed", "exchange_rate", "1.0"},
      {"debts", "owed", "barber_shares", "NULL"},
      {"debts", "zero", "amount", "0.0"},
      {"barbers", "monthly", "commission_rate", "0.0"},
      {"barbers", "daily", "commission_rate", "0.0"},
      {"barbers", "commission", "commission_rate", "40.0"},
      {"barbers", "monthly", "annual_leave_days", "14.0"},
      {"barbers", "monthly", "week_start_day", "6"},
      {"customers", "walk_in", "name", "'Old name'"},
      {"customers", "c1", "is_vip", "0"},
      {"customers", "c1", "archived_at", "NULL"},
  };
  for (const Case& c : cases) EXPECT_EQ(cell(c.table, c.id, c.column), c.expected) << c.table << "." << c.column;
  // The marker is written even though the walk_in row was already present and was left as it was.
  EXPECT_EQ(raw_value(host.db(), "SELECT value FROM application_settings WHERE key = 'mig_walkin_customer_v1'"),
            "done");
  // The lookup indexes come after the upgrades, so they can index upgraded columns.
  EXPECT_EQ(raw_value(host.db(), "SELECT group_concat(name, ' ') FROM pragma_index_info('idx_pay_adjustments_ref')"),
            "ref_type ref_id");

  // Once marked, the pay-model upgrade leaves a rate set afterwards alone.
  raw_sql(host.db(), "UPDATE barbers SET commission_rate = 10 WHERE id = 'monthly'");
  // A debt written since by a program that knows no amount column is repaired at the next start, through
  // the index of such rows alone rather than a scan of every debt.
  raw_sql(host.db(), "INSERT INTO debts (id, customer_id, amount_syp, date, created_at) VALUES ('later', 'c1', 900, 'd', 'x')");
  // The two repairs are picked by position, so an entry inserted before them in COLUMN_MIGRATIONS
  // shifts these numbers. The text looked for in the query plan is a range search on an index
  // whose name ends in _unconverted; a full scan would not contain it.
  for (const char* repair : {COLUMN_MIGRATIONS[12], COLUMN_MIGRATIONS[13]})
    EXPECT_NE(plan_of(host.db(), repair).find("_unconverted (amount_syp>?)"), std::string::npos) << repair;
  // One run tells the two kinds of upgrade apart: the marked one is skipped, so the rate stays 10,
  // while the unmarked repair runs again and copies 900 into amount.
  ASSERT_TRUE(host.call("init_db").ok);
  EXPECT_EQ(cell("barbers", "monthly", "commission_rate"), "10.0");
  EXPECT_EQ(cell("debts", "later", "amount"), "900.0");
}

TEST(Schema, MarkersDecideWhetherTheOneTimeUpgradesRunAgain) {
  SchemaHost host;
  // Undoes by hand what both one-time upgrades would produce: the walk-in row is gone, and a
  // monthly barber has a rate of 10. The markers are left in place.
  raw_sql(host.db(),
          "DELETE FROM customers WHERE id = 'walk_in';"
          "INSERT INTO barbers (id, name, commission_rate, pay_model, created_at) VALUES ('m', 'M', 10, 'monthly', 'x')");
  ASSERT_TRUE(host.call("init_db").ok);
  // With the markers present, a deleted walk-in row stays deleted and the rate is kept.
  EXPECT_EQ(raw_value(host.db(), "SELECT count(*) FROM customers"), "0");
  EXPECT_EQ(raw_value(host.db(), "SELECT commission_rate FROM barbers"), "10.0");

  // Without the markers both upgrades count as not yet run. The same init_db call now puts the
  // walk-in row back, sets the rate to 0 and writes both markers again.
  raw_sql(host.db(), "DELETE FROM application_settings");
  ASSERT_TRUE(host.call("init_db").ok);
  EXPECT_EQ(raw_value(host.db(), "SELECT name FROM customers WHERE id = 'walk_in'"), "زبون غير دائم");
  EXPECT_EQ(raw_value(host.db(), "SELECT commission_rate FROM barbers"), "0.0");
  EXPECT_EQ(raw_value(host.db(), "SELECT count(*) FROM application_settings WHERE value = 'done'"), "2");
}

TEST(Schema, IndexOnAColumnAnOldTableLacksStopsBeforeAnyUpgrade) {
  HostFixture host;
  // This table lacks barber_id, which one of the indexes needs. It already exists, so it is not
  // replaced by the current definition, and creating that index fails.
  raw_sql(host.db(), "CREATE TABLE appointments (id TEXT PRIMARY KEY, date TEXT, created_at TEXT NOT NULL)");
  Answer a = host.call("init_db");
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.error, "no such column: barber_id");
  // The tables themselves were created, since they come before the indexes. The 12 columns are
  // those of daily_closings before any upgrade has touched it.
  EXPECT_EQ(raw_value(host.db(), "SELECT count(*) FROM pragma_table_info('daily_closings')"), "12");
  // The settings table exists but is empty, so neither one-time upgrade was marked as done.
  EXPECT_EQ(raw_value(host.db(), "SELECT count(*) FROM application_settings"), "0");
}

TEST(Schema, AFailingMarkerRowEndsInitDbAndKeepsWhatRanBeforeIt) {
  HostFixture host;
  // An older settings table with a column the marker row leaves empty.
  ASSERT_EQ(raw_sql(host.db(), R"sql(
    CREATE TABLE application_settings (key TEXT PRIMARY KEY, value TEXT NOT NULL, updated_at TEXT,
      scope TEXT NOT NULL);
    CREATE TABLE barbers (id TEXT PRIMARY KEY, name TEXT NOT NULL, commission_rate REAL NOT NULL DEFAULT 0,
      pay_model TEXT NOT NULL DEFAULT 'commission', created_at TEXT NOT NULL);
    INSERT INTO barbers VALUES ('m', 'M', 10, 'monthly', 'x');
  )sql"), "");
  // The marker row does not fill scope, which is NOT NULL without a default, so inserting it fails
  // and init_db stops at that point.
  Answer a = host.call("init_db");
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.error, "NOT NULL constraint failed: application_settings.scope");
  // The rate went from 10 to 0 before the marker failed, and that change is kept rather than
  // rolled back.
  EXPECT_EQ(raw_value(host.db(), "SELECT commission_rate FROM barbers"), "0.0");
  // No walk-in customer was added, which shows that its upgrade comes after the pay-model one and
  // was not reached.
  EXPECT_EQ(raw_value(host.db(), "SELECT count(*) FROM customers"), "0");
  // The column upgrades run before the one-time upgrades, so barber_shares is already there.
  EXPECT_EQ(raw_value(host.db(), "SELECT count(*) FROM pragma_table_info('debts') WHERE name = 'barber_shares'"), "1");
}
