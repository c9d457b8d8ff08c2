// owed_balances: what a query may hold, and the balances of a few debts with
// each rounding and skip of the rules shown (the figures are held to the
// interface's rules over random histories in the interface tests).
#include "collection_support.hpp"

using namespace kavelo;
using namespace kavelo::testing;
using nlohmann::json;

namespace {

class OwedBalances : public ::testing::Test, public SchemaHost {
 protected:
  json balances(const char* collection, const json& query) {
    return ok("owed_balances", {{"collection", collection}, {"query", query.dump()}});
  }
};

TEST_F(OwedBalances, RefusesWhatItCannotReadAndRunsNothing) {
  const struct {
    const char* collection;
    json query;
    const char* refusal;
  } cases[] = {
      {"customers", json::object(), "Expected debts or payables: customers"},
      {"debts", {{"group_by", 7}}, "Expected a column name in group_by"},
      {"debts", {{"group_by", "party_name"}}, "No such column in debts: party_name"},
      {"debts", {{"known_in", "customers"}}, "known_in needs group_by"},
      {"debts", {{"group_by", "customer_id"}, {"known_in", "sqlite_master"}}, "Collection not allowed: sqlite_master"},
      {"debts", {{"limit", -1}}, "limit"},
      {"payables", {{"where", json::array()}}, "where"},
  };
  for (const auto& c : cases) {
    Answer a = call("owed_balances", {{"collection", c.collection}, {"query", c.query.dump()}});
    EXPECT_FALSE(a.ok) << c.query.dump();
    EXPECT_NE(a.error.find(c.refusal), std::string::npos) << a.error;
  }
}

TEST_F(OwedBalances, TotalsEveryRecordAndRanksThePartiesByWhatStaysOpen) {
  for (const char* id : {"c1", "c2"}) insert("customers", {{"id", id}, {"name", "زبون"}, {"created_at", "x"}});
  const struct {
    const char *id, *customer, *currency, *status;
    double amount, rate, amount_syp, paid;
  } debts[] = {
      {"d1", "c1", "SYP", "open", 1000, 1, 1000, 400},
      // 2.5 dollars paid at 130: 325 pounds; 7.5 dollars still open.
      {"d2", "c2", "USD", "open", 10, 130, 1300, 2.5},
      // Half a pound rounds up: 5 x 0.5 gives 3.
      {"d3", "c1", "EUR", "open", 5, 0.5, 3, 0},
      // A rate of 0 counts as 1; a paid record owes nothing.
      {"d4", "c2", "USD", "paid", 10, 0, 10, 10},
      // Paid beyond its amount: -2.5 pounds rounds up to -2, and no euros stay open.
      {"d5", "c1", "EUR", "open", 1, 0.5, 1, 6},
  };
  for (const auto& d : debts)
    insert("debts", {{"id", d.id}, {"customer_id", d.customer}, {"amount", d.amount}, {"currency", d.currency},
                     {"exchange_rate", d.rate}, {"amount_syp", d.amount_syp}, {"paid_amount", d.paid},
                     {"status", d.status}, {"date", "2024-01-01"}, {"created_at", "x"}});

  const json foreign_all = json::parse(R"([{"amount":7.5,"currency":"USD"},{"amount":5.0,"currency":"EUR"}])");
  EXPECT_EQ(balances("debts", json::object()),
            json({{"count", 1},
                  {"groups", {{{"group", json::object()}, {"count", 5}, {"total_syp", 2314}, {"paid_syp", 738},
                               {"open_syp", 1576}, {"foreign", foreign_all}}}}}));

  json ranked = balances("debts", {{"group_by", "customer_id"}, {"known_in", "customers"}, {"limit", 1}});
  EXPECT_EQ(ranked["count"], 2);
  ASSERT_EQ(ranked["groups"].size(), 1u);
  EXPECT_EQ(ranked["groups"][0]["group"], json({{"customer_id", "c2"}}));
  EXPECT_EQ(ranked["groups"][0]["open_syp"], 975);
  json next = balances("debts", {{"group_by", "customer_id"}, {"offset", 1}})["groups"];
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0], json({{"group", {{"customer_id", "c1"}}}, {"count", 3}, {"total_syp", 1004}, {"paid_syp", 403},
                           {"open_syp", 601}, {"foreign", json::parse(R"([{"amount":5.0,"currency":"EUR"}])")}}));

  // The parties must be ids of the collection named: no barber is called c1 or c2.
  EXPECT_EQ(balances("debts", {{"group_by", "customer_id"}, {"known_in", "barbers"}}), json({{"count", 0}, {"groups", json::array()}}));
  // Nothing recorded still gives its one group of zeros.
  EXPECT_EQ(balances("payables", json::object())["groups"][0]["total_syp"], 0);
}

}  // namespace
