// find_rows and sum_rows: what a query may name, answers equal to a plain
// scan of get_all's rows, and the indexes the period and key reads use.
#include <algorithm>
#include <functional>
#include <random>

#include "collection_support.hpp"
#include "db/statement.hpp"

using namespace kavelo;
using namespace kavelo::testing;
using nlohmann::json;

namespace {

using Rows = std::vector<json>;

// SchemaHost runs init_db in its constructor, so the tables exist before the body below fills
// cash_transactions. gtest builds a new fixture for each test, so one test may add or delete rows
// without touching another's. Most answers are checked by working them out again in plain C++ from
// cash and comparing the two.
class Queries : public ::testing::Test, public SchemaHost {
 protected:
  Queries() {
    // The seed is fixed, so one build meets the same 120 rows in every run and a failure comes
    // back. The draws passed to snprintf may be evaluated in either order, so another compiler may
    // make other rows.
    std::mt19937 rng(7);
    const char* types[] = {"expense", "appointment_income", "advance", "deposit"};
    // Fractions whose sum depends on the order of the additions.
    const double fractions[] = {0.1, 0.2, 0.3, 1e16, -1e16, 2.675, 0.0};
    Rows rows;
    for (int i = 0; i < 120; ++i) {
      char date[16], stamp[32];
      std::snprintf(date, sizeof date, "2024-%02d-%02d", 1 + static_cast<int>(rng() % 3), 1 + static_cast<int>(rng() % 28));
      std::snprintf(stamp, sizeof stamp, "%sT%02d:00:00.000Z", date, static_cast<int>(rng() % 3) + 9);
      bool usd = rng() % 3 == 0;
      json amount = usd ? json(fractions[rng() % std::size(fractions)]) : json(1000 * static_cast<int>(rng() % 50));
      rows.push_back({{"id", "t" + std::to_string(i)},
                      {"type", types[rng() % 4]},
                      {"direction", rng() % 2 ? "in" : "out"},
                      {"amount", amount},
                      {"currency", usd ? "USD" : "SYP"},
                      {"amount_syp", 500 * static_cast<int>(rng() % 100)},
                      {"ref_type", rng() % 3 ? json("payment") : json(nullptr)},
                      {"ref_id", "p" + std::to_string(i % 17)},
                      {"date", date},
                      {"created_at", stamp}});
    }
    ok("bulk_insert", {{"collection", "cash_transactions"}, {"json", json(rows).dump()}});
    // Read back instead of copied from rows, so cash has the cells as the database answers them,
    // with the columns the insert left out, and in get_all's order. That order is the model for
    // ties and for additions below.
    cash = all("cash_transactions");
  }

  Answer query(const char* command, const std::string& collection, const json& q) {
    return call(command, {{"collection", collection}, {"query", q.dump()}});
  }
  Rows find(const json& q) { return ok("find_rows", {{"collection", "cash_transactions"}, {"query", q.dump()}}); }
  json sum(const json& q) { return ok("sum_rows", {{"collection", "cash_transactions"}, {"query", q.dump()}}); }

  Rows cash;
};

std::vector<std::string> ids_of(const Rows& rows) {
  std::vector<std::string> out;
  for (const json& r : rows) out.push_back(r["id"]);
  return out;
}

// The value key is present even for nullptr, which makes = with null a comparison that no row
// meets. is_null refuses a value, so its terms are written out without this helper. A braced list
// as value becomes a JSON array, the form that in needs.
json term(const char* column, const char* op, json value) { return {{"column", column}, {"op", op}, {"value", value}}; }

}  // namespace

TEST_F(Queries, AnEmptyQueryAnswersTheVeryTextOfGetAll) {
  Answer found = query("find_rows", "cash_transactions", json::object());
  ASSERT_TRUE(found.ok) << found.error;
  // Both sides are unparsed strings, so the order of keys, the spacing and the way each number is
  // written must agree as well as the rows.
  EXPECT_EQ(found.value, call("get_all", {{"collection", "cash_transactions"}}).value);
}

TEST_F(Queries, FindRowsGivesWhatFilteringAndSortingGetAllGives) {
  using Keep = std::function<bool(const json&)>;
  using Before = std::function<bool(const json&, const json&)>;
  auto text = [](const char* column) {
    return [column](const json& a, const json& b) { return a[column].get<std::string>() < b[column].get<std::string>(); };
  };
  auto newest = [](const json& a, const json& b) {
    return a["date"] != b["date"] ? a["date"] > b["date"] : a["created_at"] > b["created_at"];
  };
  // The edge cases sit at the end of the table. Equality with null keeps nothing, since in SQL a
  // comparison with NULL is not true; an empty in list keeps nothing either; limit 0 gives an
  // empty answer and not an unlimited one; offset 500 lies past the 120 rows. With amount <
  // 20000.5 a row of 20000 passes, which a bound cut to 20000 would drop.
  const struct Case {
    json query;
    Keep keep;
    Before before;  // null keeps rowid order
    std::size_t offset, limit;
  } cases[] = {
      {{{"where", {term("date", ">=", "2024-02-01"), term("date", "<=", "2024-02-29")}}},
       [](const json& r) { return r["date"] >= "2024-02-01" && r["date"] <= "2024-02-29"; }, nullptr, 0, SIZE_MAX},
      {{{"where", {term("direction", "=", "in")}},
        {"order", {{{"column", "date"}, {"descending", true}}, {{"column", "created_at"}, {"descending", true}}}},
        {"limit", 7},
        {"offset", 3}},
       [](const json& r) { return r["direction"] == "in"; }, newest, 3, 7},
      {{{"where", {term("type", "=", "expense")}}, {"order", {{{"column", "date"}, {"descending", true}}}}, {"limit", 5}},
       [](const json& r) { return r["type"] == "expense"; },
       [](const json& a, const json& b) { return a["date"] > b["date"]; }, 0, 5},
      {{{"where", {{{"column", "ref_type"}, {"op", "is_null"}}}}, {"order", {{{"column", "amount_syp"}}}}},
       [](const json& r) { return r["ref_type"].is_null(); },
       [](const json& a, const json& b) { return a["amount_syp"].get<double>() < b["amount_syp"].get<double>(); }, 0,
       SIZE_MAX},
      {{{"where", {{{"column", "ref_type"}, {"op", "not_null"}}, term("ref_id", "in", {"p1", "p4", "p9", "nobody"})}}},
       [](const json& r) {
         return !r["ref_type"].is_null() && (r["ref_id"] == "p1" || r["ref_id"] == "p4" || r["ref_id"] == "p9");
       },
       nullptr, 0, SIZE_MAX},
      {{{"where", {term("amount", "!=", 0), term("amount", "<", 20000.5)}}, {"order", {{{"column", "id"}}}}},
       [](const json& r) { return r["amount"].get<double>() != 0 && r["amount"].get<double>() < 20000.5; },
       text("id"), 0, SIZE_MAX},
      {{{"where", {term("amount_syp", ">", 40000), term("amount_syp", "<=", 45000)}}, {"offset", 2}},
       [](const json& r) { return r["amount_syp"].get<double>() > 40000 && r["amount_syp"].get<double>() <= 45000; },
       nullptr, 2, SIZE_MAX},
      {{{"where", {term("ref_type", "=", nullptr)}}}, [](const json&) { return false; }, nullptr, 0, SIZE_MAX},
      {{{"where", {term("id", "in", json::array())}}}, [](const json&) { return false; }, nullptr, 0, SIZE_MAX},
      {{{"limit", 0}}, [](const json&) { return true; }, nullptr, 0, 0},
      {{{"offset", 500}, {"limit", 10}}, [](const json&) { return true; }, nullptr, 500, 10},
  };
  for (const Case& c : cases) {
    Rows expected;
    std::copy_if(cash.begin(), cash.end(), std::back_inserter(expected), c.keep);
    // The sort must be stable: rows that compare equal keep rowid order, and find_rows has to
    // break ties the same way. In the case with date alone and limit 5, another order within a day
    // could put different rows in the first five.
    if (c.before) std::stable_sort(expected.begin(), expected.end(), c.before);
    // The offset is cut before the limit, as in SQL: limit 7 with offset 3 leaves the 4th to 10th
    // sorted rows. Taking the smaller of offset and size keeps the iterator inside the vector when
    // offset is 500.
    expected.erase(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(std::min(c.offset, expected.size())));
    if (expected.size() > c.limit) expected.resize(c.limit);
    EXPECT_EQ(find(c.query), expected) << c.query.dump();
  }
  // Two empty answers would also be equal, so this makes sure that the February case really
  // compared rows.
  EXPECT_GT(find(cases[0].query).size(), 10u);
}

// Doubles are compared with no tolerance. Near 1e16 neighbouring doubles lie 2 apart, so 0.1 +
// 1e16 - 1e16 gives 0 while 1e16 - 1e16 + 0.1 gives 0.1. Equality therefore needs sum_rows to add
// the same cells in the same order, without the corrections of a compensated sum.
TEST_F(Queries, SumsAddTheRowsInGetAllOrderToTheLastBit) {
  // amount is asked for twice but has one entry in the answer, hence two sums below, and its cells
  // must not be added twice.
  json totals = sum({{"where", {term("date", "<=", "2024-02-15")}},
                     {"group_by", {"direction"}},
                     {"sums", {"amount_syp", "amount", "amount"}}});
  std::vector<std::string> order;
  std::map<std::string, std::tuple<double, double, int>> expected;
  for (const json& r : cash) {
    if (r["date"] > "2024-02-15") continue;
    const std::string d = r["direction"];
    // This check has to come before expected[d], which creates the entry with both sums and the
    // count at zero.
    if (!expected.count(d)) order.push_back(d);
    auto& [syp, amount, count] = expected[d];
    syp += r["amount_syp"].get<double>();
    amount += r["amount"].get<double>();
    ++count;
  }
  ASSERT_EQ(totals.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const json& g = totals[i];
    EXPECT_EQ(g["group"], json({{"direction", order[i]}}));
    EXPECT_EQ(g["count"], std::get<2>(expected[order[i]]));
    EXPECT_EQ(g["sums"].size(), 2u);
    EXPECT_EQ(g["sums"]["amount_syp"].get<double>(), std::get<0>(expected[order[i]]));
    EXPECT_EQ(g["sums"]["amount"].get<double>(), std::get<1>(expected[order[i]]));
  }

  // With no matching row, a sum without group_by still answers one group, with count 0 and sum
  // 0.0. With group_by the same period answers an empty list, as there is no row to form a group.
  EXPECT_EQ(sum({{"where", {term("date", ">", "2025-01-01")}}, {"sums", {"amount"}}}),
            json::parse(R"([{"count":0,"group":{},"sums":{"amount":0.0}}])"));
  EXPECT_EQ(sum({{"where", {term("date", ">", "2025-01-01")}}, {"group_by", {"type"}}}), json::array());
  EXPECT_EQ(sum(json::object())[0]["count"], cash.size());
}

TEST_F(Queries, CountsAloneComeInTheOrderOfEachGroupsFirstRow) {
  // The customers' visits out of the order of the customer_id index, and a
  // type column with its own index: the answer still follows the rowids.
  for (const char* c : {"a", "b", "m", "z"}) insert("customers", {{"id", c}, {"name", c}, {"created_at", "x"}});
  // First appearances run m, b, z, a, with counts 2, 3, 2, 2, while reading by customer_id would
  // give a, b, m, z.
  const char* const customers[] = {"m", "b", "z", "b", "a", "m", "a", "z", "b"};
  int n = 0;
  // Braced lists are evaluated left to right, so n has already been raised when the date is
  // chosen: the 3rd, 6th and 9th visits, those of z, m and b, fall on 2024-03-02.
  for (const char* c : customers)
    insert("appointments", {{"id", "a" + std::to_string(n++)}, {"customer_id", c},
                            {"date", n % 3 ? "2024-03-01" : "2024-03-02"}, {"start_time", "10:00"},
                            {"duration_minutes", 30}, {"status", "booked"}, {"created_at", "x"}});
  // Rebuilds a sum_rows answer that has no sums. The map at leads from a group's cells to its
  // place in out, so a later row of that group raises the count at that place and the list keeps
  // the order of first rows.
  auto counted = [](const Rows& rows, const std::vector<std::string>& columns, const std::function<bool(const json&)>& keep) {
    json out = json::array();
    std::map<json, std::size_t> at;
    for (const json& r : rows) {
      if (!keep(r)) continue;
      json group = json::object();
      for (const auto& c : columns) group[c] = r[c];
      auto [it, fresh] = at.try_emplace(group, out.size());
      if (fresh) out.push_back({{"count", 0}, {"group", group}, {"sums", json::object()}});
      out[it->second]["count"] = out[it->second]["count"].get<int>() + 1;
    }
    return out;
  };
  const Rows visits = all("appointments");
  auto any = [](const json&) { return true; };
  EXPECT_EQ(ok("sum_rows", {{"collection", "appointments"}, {"query", json({{"group_by", {"customer_id"}}}).dump()}}),
            counted(visits, {"customer_id"}, any));
  // Without the visits of 2024-03-02 the first visit of z is the 8th, after both of a, so the
  // order turns into m, b, a, z with counts 1, 2, 2, 1.
  EXPECT_EQ(ok("sum_rows", {{"collection", "appointments"},
                            {"query", json({{"group_by", {"customer_id", "date"}}, {"where", {term("date", "=", "2024-03-01")}}}).dump()}}),
            counted(visits, {"customer_id", "date"}, [](const json& r) { return r["date"] == "2024-03-01"; }));
  EXPECT_EQ(sum({{"group_by", {"type"}}}), counted(cash, {"type"}, any));
  EXPECT_EQ(sum({{"group_by", {"type"}}, {"where", {term("direction", "=", "out")}}}),
            counted(cash, {"type"}, [](const json& r) { return r["direction"] == "out"; }));
}

// The status alternates with n after its increment: 2500 and 7000 go to completed and the two
// nulls to booked. Nulls add nothing to the sum, but their rows count, so booked answers count 2
// with sum 0.0.
TEST_F(Queries, SumsPassOverNullCellsAndKeepIntegerColumnsWhole) {
  insert("customers", {{"id", "c1"}, {"name", "A"}, {"created_at", "x"}});
  int n = 0;
  for (json paid : {json(2500), json(nullptr), json(7000), json(nullptr)})
    insert("appointments", {{"id", "a" + std::to_string(n++)}, {"customer_id", "c1"}, {"date", "2024-03-01"},
                            {"start_time", "10:00"}, {"duration_minutes", 30}, {"paid_amount_syp", paid},
                            {"status", n % 2 ? "completed" : "booked"}, {"created_at", "x"}});
  Answer a = query("sum_rows", "appointments", {{"group_by", {"status", "date"}}, {"sums", {"paid_amount_syp"}}});
  // Compared as text, which fixes what a comparison of parsed values would hide: the sum is
  // written as a real, 9500.0, and the keys of group are sorted, date before status, although
  // group_by names status first.
  EXPECT_EQ(a.value, R"([{"count":2,"group":{"date":"2024-03-01","status":"completed"},"sums":{"paid_amount_syp":9500.0}},)"
                     R"({"count":2,"group":{"date":"2024-03-01","status":"booked"},"sums":{"paid_amount_syp":0.0}}])");
}

// The collection name is checked before the query is parsed: the second case sends text that is
// not JSON and still gets the error about the name. limit takes a JSON integer, so 2.0 is refused
// although it is whole, and 10001 is one past the top. rowid, which SQLite itself would accept, is
// refused because it is not one of the table's declared columns.
TEST_F(Queries, AnythingOutsideTheWhitelistIsRefusedWithItsName) {
  const json thousand_and_one = json(std::vector<int>(1001, 1));
  const struct {
    const char* command;
    const char* collection;
    std::string query;
    const char* error;
  } cases[] = {
      {"find_rows", "Users", "{}", "Collection not allowed: Users"},
      {"sum_rows", "cash_transactions; DROP TABLE users", "not json", "Collection not allowed: cash_transactions; DROP TABLE users"},
      {"find_rows", "cash_transactions", "[1]", "Expected JSON object"},
      {"find_rows", "cash_transactions", R"({"sums":[]})", "Unknown key in query: sums"},
      {"sum_rows", "cash_transactions", R"({"limit":1})", "Unknown key in query: limit"},
      {"find_rows", "cash_transactions", R"({"where":{}})", "Expected a list: where"},
      {"find_rows", "cash_transactions", R"({"where":[1]})", "Expected an object in where"},
      {"find_rows", "cash_transactions", R"({"where":[{"column":"date","op":"=","value":"x","and":1}]})",
       "Unknown key in where: and"},
      {"find_rows", "cash_transactions", R"({"where":[{"op":"=","value":"x"}]})", "Expected a column name in where"},
      {"find_rows", "cash_transactions", R"({"where":[{"column":"date) OR (1","op":"=","value":"x"}]})",
       "No such column in cash_transactions: date) OR (1"},
      {"find_rows", "cash_transactions", R"({"where":[{"column":"da\"te","op":"=","value":"x"}]})",
       "No such column in cash_transactions: da\"te"},
      {"find_rows", "cash_transactions", R"({"where":[{"column":"date","value":"x"}]})", "Expected an operator in where"},
      {"find_rows", "cash_transactions", R"({"where":[{"column":"date","op":"like","value":"x"}]})",
       "Unknown operator: like"},
      {"find_rows", "cash_transactions", R"({"where":[{"column":"date","op":"="}]})", "Expected a single value for date"},
      {"find_rows", "cash_transactions", R"({"where":[{"column":"date","op":"<","value":["x"]}]})",
       "Expected a single value for date"},
      {"find_rows", "cash_transactions", R"({"where":[{"column":"date","op":"is_null","value":null}]})",
       "No value goes with is_null"},
      {"find_rows", "cash_transactions", R"({"where":[{"column":"id","op":"in","value":"x"}]})",
       "Expected a list of at most 1000 values for id"},
      {"find_rows", "cash_transactions", json{{"where", {term("id", "in", thousand_and_one)}}}.dump(),
       "Expected a list of at most 1000 values for id"},
      {"find_rows", "cash_transactions", R"({"where":[{"column":"id","op":"in","value":[{"a":1}]}]})",
       "Expected single values in the list for id"},
      {"find_rows", "cash_transactions", R"({"order":[{"column":"rowid"}]})", "No such column in cash_transactions: rowid"},
      {"find_rows", "cash_transactions", R"({"order":["date"]})", "Expected an object in order"},
      {"find_rows", "cash_transactions", R"({"order":[{"column":"date","descending":1}]})",
       "Expected true or false: descending"},
      {"find_rows", "cash_transactions", R"({"order":[{"column":"date","up":true}]})", "Unknown key in order: up"},
      {"find_rows", "cash_transactions", R"({"limit":10001})", "Expected a whole number from 0 to 10000: limit"},
      {"find_rows", "cash_transactions", R"({"limit":-1})", "Expected a whole number from 0 to 10000: limit"},
      {"find_rows", "cash_transactions", R"({"limit":2.0})", "Expected a whole number from 0 to 10000: limit"},
      {"find_rows", "cash_transactions", R"({"limit":"5"})", "Expected a whole number from 0 to 10000: limit"},
      {"find_rows", "cash_transactions", R"({"offset":-3})",
       "Expected a whole number from 0 to 9223372036854775807: offset"},
      {"sum_rows", "cash_transactions", R"({"sums":["notes"]})", "Not a number column in cash_transactions: notes"},
      {"sum_rows", "cash_transactions", R"({"sums":"amount"})", "Expected a list: sums"},
      {"sum_rows", "cash_transactions", R"({"group_by":[1]})", "Expected a column name in group_by"},
      {"sum_rows", "cash_transactions", R"({"group_by":["nope"]})", "No such column in cash_transactions: nope"},
  };
  for (const auto& c : cases) {
    Answer a = call(c.command, {{"collection", c.collection}, {"query", c.query}});
    EXPECT_FALSE(a.ok) << c.query;
    EXPECT_EQ(a.error, c.error) << c.query;
  }
  EXPECT_EQ(all("cash_transactions"), cash);
  // Empty, but still there: for a dropped table get_all would fail, and ok would report that.
  EXPECT_EQ(all("users").size(), 0u);
  // A refused name never waits for the database.
  EXPECT_EQ(call_while_locked(*this, "sum_rows", {{"collection", "Users"}, {"query", "{}"}}).error,
            "Collection not allowed: Users");
}

// HostFixture and not SchemaHost, so init_db has not run. appointments is an allowed name, so the
// query gets past the whitelist and the message is about the table itself.
TEST(QueriesWithoutSchema, NameTheMissingTable) {
  HostFixture host;
  EXPECT_EQ(host.call("find_rows", {{"collection", "appointments"}, {"query", "{}"}}).error,
            "no such table: appointments");
}

namespace {

/* The text of the last statement a call prepared and stepped on the connection. */
int remember_statement(unsigned, void* last, void* statement, void*) {
  *static_cast<std::string*>(last) = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
  return 0;
}

}  // namespace

// A statement trace catches the SQL a command runs, plan_of asks the engine to explain that text,
// and the plan must name the expected index. The test inserts no rows of its own, so the choice
// rests on the schema and the shape of the query.
TEST(QueryPlans, ThePeriodAndKeyReadsSearchAnIndex) {
  SchemaHost host;
  std::string last;
  {
    // The inner block gives the lock back before the first call, which needs it to reach the
    // database.
    auto g = host.db().lock();
    sqlite3_trace_v2(g.db(), SQLITE_TRACE_STMT, remember_statement, &last);
  }
  const json month = {term("date", ">=", "2024-02-01"), term("date", "<=", "2024-02-29")};
  const json newest = {{{"column", "date"}, {"descending", true}}, {{"column", "created_at"}, {"descending", true}}};
  const struct {
    const char* command;
    const char* collection;
    json query;
    const char* index;
  } cases[] = {
      {"find_rows", "appointments", {{"where", month}}, "idx_appointments_date"},
      {"find_rows", "appointments", {{"where", {term("customer_id", "=", "c1")}}}, "idx_appointments_customer"},
      {"find_rows", "appointments", {{"where", {month[0], month[1], term("status", "=", "completed")}}, {"order", {{{"column", "date"}}}}},
       "idx_appointments_status_date"},
      {"find_rows", "appointment_services", {{"where", {term("appointment_id", "in", {"a1", "a2"})}}},
       "idx_appointment_services_appt"},
      {"find_rows", "payments", {{"where", {term("appointment_id", "in", {"a1", "a2"})}}}, "idx_payments_appt"},
      {"find_rows", "cash_transactions", {{"where", month}}, "idx_cash_transactions_date"},
      {"find_rows", "cash_transactions", {{"order", newest}, {"limit", 50}}, "idx_cash_transactions_date"},
      {"find_rows", "cash_transactions",
       {{"where", {term("type", "=", "expense")}}, {"order", newest}, {"limit", 50}},
       "idx_cash_transactions_type_date"},
      {"find_rows", "cash_transactions", {{"where", {term("ref_type", "=", "debt"), term("ref_id", "=", "d1")}}},
       "idx_cash_transactions_ref"},
      {"find_rows", "cash_transactions",
       {{"where", {term("created_at", ">", "2024-03-01T20:00:00.000Z"), term("date", "<=", "2024-03-01")}},
        {"order", {{{"column", "created_at"}}}}},
       "idx_cash_transactions_created"},
      {"find_rows", "expenses", {{"where", month}}, "idx_expenses_date"},
      {"find_rows", "activity_log", {{"order", {{{"column", "created_at"}, {"descending", true}}}}, {"limit", 200}},
       "idx_activity_log_created"},
      {"find_rows", "activity_log",
       {{"where", {term("entity_type", "=", "payable")}}, {"order", {{{"column", "created_at"}, {"descending", true}}}}, {"limit", 1}},
       "idx_activity_log_kind_created"},
      {"find_rows", "attendance", {{"where", month}}, "idx_attendance_date"},
      {"find_rows", "attendance", {{"where", {term("barber_id", "=", "b1")}}}, "idx_attendance_barber"},
      {"find_rows", "pay_adjustments", {{"where", month}}, "idx_pay_adjustments_date"},
      {"find_rows", "pay_adjustments", {{"where", {term("ref_type", "=", "debt"), term("ref_id", "=", "d1")}}},
       "idx_pay_adjustments_ref"},
      {"find_rows", "advances", {{"where", {term("barber_id", "=", "b1")}}}, "idx_advances_barber"},
      {"find_rows", "advance_installments", {{"where", {term("advance_id", "in", {"v1"})}}},
       "idx_advance_installments_adv"},
      {"find_rows", "debts", {{"where", {term("customer_id", "=", "c1")}}}, "idx_debts_customer"},
      {"find_rows", "debts", {{"where", {term("status", "=", "open")}}}, "idx_debts_status"},
      {"find_rows", "debts", {{"where", {term("appointment_id", "=", "a1")}}}, "idx_debts_appointment"},
      {"find_rows", "debts", {{"where", month}}, "idx_debts_date"},
      {"sum_rows", "cash_transactions", {{"where", month}, {"group_by", {"direction"}}, {"sums", {"amount_syp"}}},
       "idx_cash_transactions_date"},
      {"sum_rows", "payments", {{"where", {term("appointment_id", "in", {"a1"})}}, {"sums", {"amount_syp"}}},
       "idx_payments_appt"},
  };
  for (const auto& c : cases) {
    Answer a = host.call(c.command, {{"collection", c.collection}, {"query", c.query.dump()}});
    ASSERT_TRUE(a.ok) << a.error;
    const std::string sql = last;
    const std::string plan = plan_of(host.db(), sql);
    // plan_of ends each step with a space, so the space after the index name matches at the end of
    // a step too, and a longer name that starts the same way does not match. A step that says
    // USING COVERING INDEX does not match either.
    EXPECT_NE(plan.find(std::string("USING INDEX ") + c.index + " "), std::string::npos) << sql << "\n" << plan;
  }
  // last is declared after host and so is destroyed first; the trace that points to it has to be
  // off before the connection goes away.
  auto g = host.db().lock();
  sqlite3_trace_v2(g.db(), 0, nullptr, nullptr);
}

// When the date terms let through every day in the table, sum_rows is to leave the date index
// alone. The totals must be the same either way, so each case checks the plan and then the answer.
TEST_F(Queries, APeriodHoldingEveryDayReadsTheTableInRowidOrder) {
  std::string last;
  {
    auto g = db().lock();
    sqlite3_trace_v2(
        g.db(), SQLITE_TRACE_STMT,
        [](unsigned, void* last, void* statement, void*) {
          const std::string sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
          // The trace sees whatever else the command runs on the connection as well. The prefix
          // picks the statement that reads the rows, so last is the text whose plan is wanted.
          if (sql.starts_with("SELECT rowid")) *static_cast<std::string*>(last) = sql;
          return 0;
        },
        &last);
  }
  // The rows' days run from January to March 2024.
  const struct {
    json where;
    // True when the plan must not name the date index. The range from 2000-01-01 to 2024-12-31
    // holds every day, so it scans; starting at 2024-02-01 drops January and ending before
    // 2024-03-01 drops March, so those use the index.
    bool scans;
  } cases[] = {
      {{term("date", ">=", "2000-01-01"), term("date", "<=", "2024-12-31"), term("date", "!=", "")}, true},
      {{term("date", "<=", "2024-12-31"), term("direction", "=", "in")}, true},
      {{term("date", ">=", "2024-02-01"), term("date", "<=", "2024-12-31")}, false},
      {{term("date", ">=", "2000-01-01"), term("date", "<", "2024-03-01")}, false},
      // A number compared with the day goes by the column's affinity, which only the column itself has.
      {{term("date", ">=", "2000-01-01"), term("date", "<=", "2024-12-31"), term("date", "!=", 5)}, false},
      {{term("date", "=", "2024-02-01")}, false},
  };
  for (const auto& c : cases) {
    for (const json& groups : {json::array(), json({"direction"})}) {
      const json totals = sum({{"where", c.where}, {"group_by", groups}, {"sums", {"amount", "amount_syp"}}});
      const std::string plan = plan_of(db(), last);
      EXPECT_EQ(plan.find("USING INDEX idx_cash_transactions_date") == std::string::npos, c.scans) << last << "\n" << plan;
      // The same answer as the rows give, whichever way they were read.
      std::map<std::string, std::pair<double, int>> expected;
      // cash is in rowid order, so the exact comparison below also requires a read through the
      // date index to add its rows in that order and not by day.
      for (const json& r : cash) {
        bool in = true;
        for (const json& t : c.where) {
          const json& v = r[t["column"].get<std::string>()];
          const std::string op = t["op"];
          const json& x = t["value"];
          if (!x.is_string()) continue;  // no day is 5
          in = in && (op == ">=" ? v >= x : op == "<=" ? v <= x : op == "<" ? v < x : op == "=" ? v == x : v != x);
        }
        if (!in) continue;
        auto& [amount, count] = expected[groups.empty() ? "" : r["direction"].get<std::string>()];
        amount += r["amount"].get<double>();
        ++count;
      }
      double all = 0;
      int n = 0;
      for (const json& g : totals) all += g["sums"]["amount"].get<double>(), n += g["count"].get<int>();
      // The single ungrouped total was added to 0, which leaves its value alone. Totals by
      // direction are compared one by one, because adding them together could round differently
      // from adding row by row.
      if (groups.empty()) {
        EXPECT_EQ(all, expected[""].first) << c.where.dump();
      } else {
        for (const json& g : totals)
          EXPECT_EQ(g["sums"]["amount"].get<double>(), expected[g["group"]["direction"].get<std::string>()].first);
      }
      int count = 0;
      for (const auto& [k, e] : expected) count += e.second;
      EXPECT_EQ(n, count) << c.where.dump();
    }
  }
  // last is local and ends before the fixture and its connection do, so the trace has to be off by
  // then.
  auto g = db().lock();
  sqlite3_trace_v2(g.db(), 0, nullptr, nullptr);
}

TEST_F(Queries, GroupsAreToldApartByTheirValuesAsWritten) {
  // 0.1 + 0.2 and 0.3 read the same to fifteen digits, yet are two values; a blob is written as the text of its
  // hexadecimal digits, so that one and that text are one group.
  {
    auto g = db().lock();
    // Plain SQL, because JSON has no blob to send. The amount_syp values 1, 2, 4 and 8 make each
    // total tell its rows: 5 can only be g1 and g3. The fixture's rows are gone after this, so
    // cash no longer describes the table.
    ASSERT_EQ(sqlite3_exec(g.db(),
                           "DELETE FROM cash_transactions;"
                           "INSERT INTO cash_transactions (id, type, direction, amount, currency, amount_syp, ref_id,"
                           " date, created_at) VALUES"
                           " ('g1', 'deposit', 'in', 0.1 + 0.2, 'USD', 1, 'abc', '2024-01-01', 'x'),"
                           " ('g2', 'deposit', 'in', 0.3, 'USD', 2, x'616263', '2024-01-01', 'x'),"
                           " ('g3', 'deposit', 'in', 0.1 + 0.2, 'USD', 4, '616263', '2024-01-01', 'x'),"
                           " ('g4', 'deposit', 'in', 0.3, 'USD', 8, 'abc', '2024-01-01', 'x');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  EXPECT_EQ(sum({{"group_by", {"amount"}}, {"sums", {"amount_syp"}}}),
            json::parse(R"([{"count":2,"group":{"amount":0.30000000000000004},"sums":{"amount_syp":5.0}},)"
                        R"({"count":2,"group":{"amount":0.3},"sums":{"amount_syp":10.0}}])"));
  // g2's blob joins g3's text for 2 + 4 = 6, and the two abc rows give 1 + 8 = 9.
  EXPECT_EQ(sum({{"group_by", {"ref_id"}}, {"sums", {"amount_syp"}}}),
            json::parse(R"([{"count":2,"group":{"ref_id":"abc"},"sums":{"amount_syp":9.0}},)"
                        R"({"count":2,"group":{"ref_id":"616263"},"sums":{"amount_syp":6.0}}])"));
}
