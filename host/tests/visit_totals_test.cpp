// sum_visits: totals over the visits and over their lines equal to a plain
// scan of get_all's rows to the last bit, what a query may name, and the
// indexes a period's totals use.
#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "collection_support.hpp"
#include "db/statement.hpp"

using namespace kavelo;
using namespace kavelo::testing;
using nlohmann::json;

namespace {

// Works out the totals a second time in plain C++ from the stored rows and holds sum_visits and
// rank_customers to the result. The VisitTotals fixture fills the tables and keeps a copy of what
// they hold. The tests of totals walk such rows, gather an Expected for each group, and compare
// counts, sums and the order of the groups without tolerance. Others check the exact texts of
// refused queries, and the last one catches the SQL that ran and looks for the indexes in its
// plan.
json term(const char* column, const char* op, json value) { return {{"column", column}, {"op", op}, {"value", value}}; }

// gtest makes a new fixture for each TEST_F, so every test has a database of its own and may add
// rows to it freely.
class VisitTotals : public ::testing::Test, public SchemaHost {
 protected:
  VisitTotals() {
    std::mt19937 rng(11);
    insert("services", {{"id", "s1"}, {"name", "قص"}, {"price", 1}, {"created_at", "x"}});
    for (int i = 0; i < 5; ++i) insert("customers", {{"id", "c" + std::to_string(i)}, {"name", "زبون"}, {"created_at", "x"}});
    for (int i = 0; i < 3; ++i) insert("barbers", {{"id", "b" + std::to_string(i)}, {"name", "حلاق"}, {"created_at", "x"}});
    // Fractions whose sum depends on the order of the additions, beside whole pounds and cells that are no number.
    const json amounts[] = {0.1, 0.2, 0.3, 1e16, -1e16, 2.675, 2500, 7000, nullptr};
    const char* statuses[] = {"completed", "completed", "booked", "cancelled"};
    json visits = json::array(), lines = json::array();
    for (int i = 0; i < 150; ++i) {
      char date[16];
      std::snprintf(date, sizeof date, "2024-%02d-%02d", 1 + static_cast<int>(rng() % 3), 1 + static_cast<int>(rng() % 28));
      // Draws % 8 leave out the null at the end of amounts. Only the paid amount, drawn % 9, can
      // be null, which gives the fallback to the final amount something to do.
      visits.push_back({{"id", "a" + std::to_string(i)},
                        {"customer_id", "c" + std::to_string(rng() % 5)},
                        {"date", date},
                        {"start_time", "10:00"},
                        {"duration_minutes", 30},
                        {"status", statuses[rng() % 4]},
                        {"final_amount", amounts[rng() % 8]},
                        {"paid_amount_syp", amounts[rng() % 9]},
                        {"created_at", "x"}});
    }
    for (int i = 0; i < 400; ++i) {
      lines.push_back({{"id", "l" + std::to_string(i)},
                       {"appointment_id", "a" + std::to_string(rng() % 150)},
                       {"service_id", "s1"},
                       {"barber_id", rng() % 7 ? json("b" + std::to_string(rng() % 3)) : json(nullptr)},
                       {"price_at_time", amounts[rng() % 8]},
                       {"commission_rate", 40},
                       {"commission_amount", amounts[rng() % 8]},
                       {"created_at", "x"}});
    }
    ok("bulk_insert", {{"collection", "appointments"}, {"json", visits.dump()}});
    ok("bulk_insert", {{"collection", "appointment_services"}, {"json", lines.dump()}});
    // Lines written again are stored after later ones.
    ok("delete_row", {{"collection", "appointment_services"}, {"id", "l3"}});
    // Puts l3 behind l399, so that the stored order differs from the order of the ids. The copies
    // below are read after this and show the final order.
    insert("appointment_services", lines[3]);
    for (const json& v : all("appointments")) visit_by_id[v["id"].get<std::string>()] = v;
    stored_lines = all("appointment_services");
  }

  json sum(const json& query) { return ok("sum_visits", {{"query", query.dump()}}); }

  std::map<std::string, json> visit_by_id;
  // Kept in the order all returned them, which is the order the sums are expected to be added in.
  json stored_lines;
};

/* A cell as the interface tells values apart. */
std::string key_of(const json& v) {
  // The prefixes keep the kinds apart: the number 1 becomes n1.000000, the text "1" becomes t1,
  // and the text "null" becomes tnull. Numbers go through double, so 1 and 1.0 count as one value.
  if (v.is_null()) return "null";
  if (v.is_number()) return "n" + std::to_string(v.get<double>());
  // What is neither null nor a number has to be text; get throws for anything else.
  return "t" + v.get<std::string>();
}

// What one group should come to. sums starts empty and is sized by the test before the first
// addition; sizing it again for a later row leaves the running totals alone.
struct Expected {
  std::int64_t count = 0;
  std::vector<double> sums;
  std::set<std::string> dates;
};

// Adds one row's share: the first cell holding a number counts and the rest are passed over. A
// null paid amount beside a final amount of 7000 adds 7000, a paid amount of 0.1 beside it adds
// 0.1, and a row without a number adds nothing.
void add_first_number(double& total, std::initializer_list<const json*> cells) {
  for (const json* c : cells)
    if (c->is_number()) {
      total += c->get<double>();
      return;
    }
}

}  // namespace

TEST_F(VisitTotals, LinesAddInTheirOwnStoredOrderBesideTheirVisits) {
  const json period = {term("visit.date", ">=", "2024-02-01"), term("visit.date", "<=", "2024-03-15"),
                       term("visit.status", "=", "completed")};
  json totals = sum({{"of", "lines"},
                     {"where", period},
                     {"group_by", {"line.barber_id"}},
                     {"sums", {"line.price_at_time", "line.commission_amount"}},
                     {"distinct", {"visit.date"}}});

  // Groups are expected in the order of their first matching line, which the map, sorted by key,
  // does not keep.
  std::vector<std::string> order;
  std::map<std::string, Expected> expected;
  for (const json& line : stored_lines) {
    auto visit = visit_by_id.find(line["appointment_id"].get<std::string>());
    // A line whose visit is not stored counts in no group.
    if (visit == visit_by_id.end()) continue;
    const json& v = visit->second;
    // The days have a fixed width, so comparing their text compares the dates. Both bounds belong
    // to the period.
    if (v["status"] != "completed" || v["date"] < "2024-02-01" || v["date"] > "2024-03-15") continue;
    // With the JSON text as key, a line without a barber gets the group null. json::parse turns
    // the key back into a value for the comparison.
    const std::string barber = line["barber_id"].dump();
    if (!expected.count(barber)) order.push_back(barber);
    Expected& e = expected[barber];
    e.sums.resize(2);
    ++e.count;
    add_first_number(e.sums[0], {&line["price_at_time"]});
    add_first_number(e.sums[1], {&line["commission_amount"]});
    e.dates.insert(key_of(v["date"]));
  }
  ASSERT_EQ(totals.size(), order.size());
  // Three barbers and the lines without one make four groups at most. With at least three present,
  // their order is put to the test as well.
  ASSERT_GT(order.size(), 2u);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Expected& e = expected[order[i]];
    EXPECT_EQ(totals[i]["group"], json({{"line.barber_id", json::parse(order[i])}}));
    EXPECT_EQ(totals[i]["count"], e.count);
    EXPECT_EQ(totals[i]["sums"][0].get<double>(), e.sums[0]) << order[i];
    EXPECT_EQ(totals[i]["sums"][1].get<double>(), e.sums[1]) << order[i];
    // The answer holds how many different days there were, not the days themselves.
    EXPECT_EQ(totals[i]["distinct"], json::array({e.dates.size()}));
  }
}

TEST_F(VisitTotals, AVisitAddsTheFirstOfItsCellsThatHoldsANumber) {
  const json revenue = json::array({"visit.paid_amount_syp", "visit.final_amount"});
  // Two sums over the same visits: one falls back from the paid to the final amount, the other
  // takes the final amount alone, so a mix-up between them would show.
  json totals = sum({{"of", "visits"},
                     {"where", {term("visit.status", "=", "completed")}},
                     {"group_by", {"visit.customer_id"}},
                     {"sums", {revenue, "visit.final_amount"}}});
  std::vector<std::string> order;
  std::map<std::string, Expected> expected;
  for (const json& v : all("appointments")) {
    if (v["status"] != "completed") continue;
    const std::string customer = v["customer_id"];
    if (!expected.count(customer)) order.push_back(customer);
    Expected& e = expected[customer];
    e.sums.resize(2);
    ++e.count;
    add_first_number(e.sums[0], {&v["paid_amount_syp"], &v["final_amount"]});
    add_first_number(e.sums[1], {&v["final_amount"]});
  }
  ASSERT_EQ(totals.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Expected& e = expected[order[i]];
    EXPECT_EQ(totals[i]["group"], json({{"visit.customer_id", order[i]}}));
    EXPECT_EQ(totals[i]["count"], e.count);
    EXPECT_EQ(totals[i]["sums"], json::array({e.sums[0], e.sums[1]})) << order[i];
    EXPECT_EQ(totals[i]["distinct"], json::array());
  }

  // The seeded visits end in March 2024, so nothing matches. Without group_by there is still one
  // group, with a count of 0 and a sum of 0.0; with group_by, as in the query after it, there is
  // none.
  const json none = {{"of", "visits"}, {"where", {term("visit.date", ">", "2025-01-01")}}, {"sums", json::array({revenue})}};
  EXPECT_EQ(sum(none), json::parse(R"([{"count":0,"distinct":[],"group":{},"sums":[0.0]}])"));
  EXPECT_EQ(sum({{"of", "lines"}, {"where", {term("visit.date", ">", "2025-01-01")}}, {"group_by", {"line.barber_id"}}}),
            json::array());
}

TEST_F(VisitTotals, AGroupOfSeveralNamesTakesTheFirstThatIsNotNull) {
  // Some visits taken over by another barber, some by the one booked.
  const json taken[] = {"b1", nullptr, "b2", "b0", nullptr};
  // Places 1 and 4 of taken are null, so 16 of the 40 visits fall back to the booked barber: t1
  // goes to b1. For t5 the two differ, b1 acting and b2 booked, and b1 has to win.
  for (int i = 0; i < 40; ++i)
    insert("appointments", {{"id", "t" + std::to_string(i)}, {"customer_id", "c1"}, {"barber_id", "b" + std::to_string(i % 3)},
                            {"actual_barber_id", taken[i % 5]}, {"date", "2024-02-10"}, {"start_time", "10:00"},
                            {"duration_minutes", 30}, {"status", "completed"}, {"final_amount", i % 2 ? 0.1 : 0.7},
                            {"created_at", "x"}});
  const char* worker = "visit.actual_barber_id??visit.barber_id";
  // group_by needs its explicit json::array calls: in plain braces nlohmann would read a list
  // holding one pair of strings as an object.
  json totals = sum({{"of", "visits"},
                     {"where", {term("visit.status", "=", "completed")}},
                     {"group_by", json::array({json::array({"visit.actual_barber_id", "visit.barber_id"})})},
                     {"sums", {"visit.final_amount"}}});
  std::vector<std::string> order;
  std::map<std::string, Expected> expected;
  for (const json& v : all("appointments")) {
    if (v["status"] != "completed") continue;
    // The same choice made by hand: a missing or null acting barber leaves the booked one.
    const json& who = v.contains("actual_barber_id") && !v["actual_barber_id"].is_null() ? v["actual_barber_id"] : v["barber_id"];
    const std::string key = who.dump();
    if (!expected.count(key)) order.push_back(key);
    Expected& e = expected[key];
    e.sums.resize(1);
    ++e.count;
    add_first_number(e.sums[0], {&v["final_amount"]});
  }
  ASSERT_EQ(totals.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Expected& e = expected[order[i]];
    EXPECT_EQ(totals[i]["group"], json({{worker, json::parse(order[i])}}));
    EXPECT_EQ(totals[i]["count"], e.count);
    EXPECT_EQ(totals[i]["sums"], json::array({e.sums[0]})) << order[i];
  }
}

TEST_F(VisitTotals, AnythingOutsideTheTwoTablesIsRefusedWithItsName) {
  // Queries are raw text here, since several have a shape no proper query has. Each error must
  // match word for word, with the name it complains about. SQLite itself could read rowid, but it
  // is not one of the table's declared columns and is refused like any unknown name.
  const struct {
    std::string query;
    const char* error;
  } cases[] = {
      {"[1]", "Expected JSON object"},
      {R"({})", "Expected \"visits\" or \"lines\": of"},
      {R"({"of":"payments"})", "Expected \"visits\" or \"lines\": of"},
      {R"({"of":"visits","order":[]})", "Unknown key in query: order"},
      {R"({"of":"visits","group_by":["line.barber_id"]})", "Expected visit.COLUMN in group_by: line.barber_id"},
      {R"({"of":"lines","group_by":["barber_id"]})", "Expected visit.COLUMN or line.COLUMN in group_by: barber_id"},
      {R"({"of":"lines","group_by":["payment.amount"]})", "Expected visit.COLUMN or line.COLUMN in group_by: payment.amount"},
      {R"({"of":"lines","group_by":["line.rowid"]})", "No such column in appointment_services: rowid"},
      {R"({"of":"visits","group_by":[[]]})", "Expected a column name in group_by"},
      {R"({"of":"visits","group_by":[["visit.barber_id",7]]})", "Expected a column name in group_by"},
      {R"({"of":"visits","group_by":[["visit.barber_id","line.barber_id"]]})", "Expected visit.COLUMN in group_by: line.barber_id"},
      {R"({"of":"visits","distinct":["visit.date) OR (1"]})", "No such column in appointments: date) OR (1"},
      {R"({"of":"visits","distinct":"visit.date"})", "Expected a list: distinct"},
      {R"({"of":"visits","sums":["visit.status"]})", "Not a number column: visit.status"},
      {R"({"of":"visits","sums":[["visit.final_amount","visit.notes"]]})", "Not a number column: visit.notes"},
      {R"({"of":"visits","sums":[[]]})", "Expected a column name in sums"},
      {R"({"of":"visits","sums":[7]})", "Expected a column name in sums"},
      {R"({"of":"visits","where":[{"column":"visit.date","op":"like","value":"2024%"}]})", "Unknown operator: like"},
      {R"({"of":"visits","where":[{"column":"line.barber_id","op":"=","value":"b1"}]})",
       "Expected visit.COLUMN in where: line.barber_id"},
      {R"({"of":"lines","where":[{"column":"visit.id","op":"in","value":[[1]]}]})",
       "Expected single values in the list for visit.id"},
  };
  for (const auto& c : cases) {
    Answer a = call("sum_visits", {{"query", c.query}});
    EXPECT_FALSE(a.ok) << c.query;
    EXPECT_EQ(a.error, c.error) << c.query;
  }
  // None of the refused queries may have changed a line.
  EXPECT_EQ(all("appointment_services"), stored_lines);
}

TEST_F(VisitTotals, CustomersRankByWhatTheyBroughtInEqualOnesInTheirStoredOrder) {
  // Two customers stored in the other order of their ids, tied with each other.
  for (const char* id : {"z-tied", "a-tied"}) {
    // z-tied is stored first, so breaking the tie by id would put the two the wrong way round.
    insert("customers", {{"id", id}, {"name", "زبون"}, {"created_at", "x"}});
    insert("appointments", {{"id", std::string("v-") + id}, {"customer_id", id}, {"date", "2024-02-10"},
                            {"start_time", "10:00"}, {"duration_minutes", 30}, {"status", "completed"},
                            {"final_amount", 7000}, {"created_at", "x"}});
  }
  const json customers = all("customers");
  const json visits = all("appointments");
  const json month = {term("visit.date", ">=", "2024-02-01"), term("visit.date", "<=", "2024-02-29"),
                      term("visit.status", "=", "completed")};
  // Run over the whole history and over February. The first has one term and the second three,
  // which is how the loop below knows by size whether to check the days.
  for (const json& where : {json::array({term("visit.status", "=", "completed")}), month}) {
    std::map<std::string, Expected> by_customer;
    for (const json& v : visits) {
      const std::string date = v["date"];
      if (v["status"] != "completed" || (where.size() > 1 && (date < "2024-02-01" || date > "2024-02-29"))) continue;
      Expected& e = by_customer[v["customer_id"]];
      e.sums.resize(1);
      ++e.count;
      add_first_number(e.sums[0], {&v["paid_amount_syp"], &v["final_amount"]});
    }
    std::vector<json> expected;
    // Going through the customers as stored sets the order for ties. c2 is left out as excepted,
    // and a customer without a completed visit in the period does not rank at all, not even with
    // zero.
    for (const json& c : customers) {
      auto e = by_customer.find(c["id"]);
      if (c["id"] == "c2" || e == by_customer.end()) continue;
      expected.push_back({{"count", e->second.count}, {"distinct", json::array()},
                          {"group", {{"visit.customer_id", c["id"]}}}, {"sums", e->second.sums}});
    }
    // stable_sort leaves equal sums in the order they came, so z-tied stays ahead of a-tied, each
    // with 7000.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const json& a, const json& b) { return a["sums"][0].get<double>() > b["sums"][0].get<double>(); });
    ASSERT_GT(expected.size(), 3u);
    // Excepted customers come back apart from the ranking, in the order of the except list. An id
    // without visits, such as nobody, gets a count of 0 and a sum of 0.0. Reading sums[0] relies
    // on c2 having a completed visit in both periods.
    const json excepted = {{{"count", by_customer["c2"].count}, {"distinct", json::array()},
                            {"group", {{"visit.customer_id", "c2"}}}, {"sums", {by_customer["c2"].sums[0]}}},
                           json::parse(R"({"count":0,"distinct":[],"group":{"visit.customer_id":"nobody"},"sums":[0.0]})")};

    // first and last bound the expected part of the ranking, last not included. Offset 2 and limit
    // 3 give places 2, 3 and 4, so the data has to rank at least five customers. An offset past
    // the end gives an empty list, not an error.
    const struct {
      json window;
      std::size_t first, last;
    } windows[] = {{json::object(), 0, expected.size()},
                   {{{"limit", 2}}, 0, 2},
                   {{{"offset", 2}, {"limit", 3}}, 2, 5},
                   {{{"offset", 100}, {"limit", 5}}, expected.size(), expected.size()}};
    for (const auto& w : windows) {
      json query = w.window;
      query["where"] = where;
      query["except"] = {"c2", "nobody"};
      json ranking = ok("rank_customers", {{"query", query.dump()}});
      // count is the length of the whole ranking, whatever the window, so a window of two still
      // tells how many there are. The excepted customers do not depend on the window either.
      EXPECT_EQ(ranking["count"], expected.size()) << query;
      EXPECT_EQ(ranking["ranked"], json(std::vector<json>(expected.begin() + w.first, expected.begin() + w.last))) << query;
      EXPECT_EQ(ranking["excepted"], excepted) << query;
    }
  }

  // limit and offset are tried just outside their ranges: 10001 is one above the highest limit,
  // and -1 is one below the lowest offset.
  const struct {
    const char* query;
    const char* error;
  } refused[] = {
      {R"({"order":[]})", "Unknown key in query: order"},
      {R"({"except":"c2"})", "Expected a list: except"},
      {R"({"except":[7]})", "Expected a customer id in except"},
      {R"({"limit":10001})", "Expected a whole number from 0 to 10000: limit"},
      {R"({"offset":-1})", "Expected a whole number from 0 to 9223372036854775807: offset"},
      {R"({"where":[{"column":"visit.date) OR (1","op":"=","value":"x"}]})", "No such column in appointments: date) OR (1"},
  };
  for (const auto& c : refused) {
    Answer a = call("rank_customers", {{"query", c.query}});
    EXPECT_FALSE(a.ok) << c.query;
    EXPECT_EQ(a.error, c.error) << c.query;
  }
}

TEST(VisitTotalsPlans, APeriodOfOneStatusSearchesTheVisitsByBoth) {
  // The tables can stay empty, since only the plan of each read is looked at.
  SchemaHost host;
  // Overwritten by each statement that starts, so it holds the latest one.
  std::string last;
  {
    auto g = host.db().lock();
    sqlite3_trace_v2(
        g.db(), SQLITE_TRACE_STMT,
        [](unsigned, void* out, void* statement, void*) {
          *static_cast<std::string*>(out) = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
          return 0;
        },
        &last);
  }
  const json month = {term("visit.date", ">=", "2024-02-01"), term("visit.date", "<=", "2024-02-29"),
                      term("visit.status", "=", "completed")};
  // Sums the kept totals do not hold, so that the rows are read.
  for (const char* of : {"visits", "lines"}) {
    const json sums = {std::string(of) == "lines" ? "line.commission_rate" : "visit.discount"};
    Answer a = host.call("sum_visits", {{"query", json({{"of", of}, {"where", month}, {"sums", sums}}).dump()}});
    ASSERT_TRUE(a.ok) << a.error;
    const std::string read = last;  // before the lock's own statement
    auto g = host.db().lock();
    Statement st(g.db(), "EXPLAIN QUERY PLAN " + read);
    std::string plan;
    while (st.step() == SQLITE_ROW) plan += st.text(3) + "\n";
    // Both bounds on the day have to take part in the index search. With the status alone, every
    // visit of that status would be read to find one month.
    EXPECT_NE(plan.find("idx_appointments_status_date (status=? AND date>? AND date<?)"), std::string::npos)
        << read << "\n" << plan;
    // The lines have to be found through an index as well, not by walking their table.
    if (std::string(of) == "lines") EXPECT_NE(plan.find("idx_appointment_services_appt"), std::string::npos) << plan;
  }
  // last is destroyed before host, so the hook that writes to it is taken off first.
  auto g = host.db().lock();
  sqlite3_trace_v2(g.db(), 0, nullptr, nullptr);
}
