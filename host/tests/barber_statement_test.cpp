// barber_statement: what a query may hold, and a window of one barber's lines
// beside the totals of all of them (the figures themselves are checked
// against the interface's rule over random histories in the interface tests).
#include "collection_support.hpp"

using namespace kavelo;
using namespace kavelo::testing;
using nlohmann::json;

namespace {

// Checks the barber_statement command from the caller's side: a query goes in as JSON text, and
// either a refusal or a window of rows beside totals comes back. One test sends queries with a
// missing, mistyped, negative or unknown entry and reads the error; the other enters a small
// history and checks its sums and row order. The fixture is itself the host, so each test starts
// with one of its own.
class BarberStatement : public ::testing::Test, public SchemaHost {};

TEST_F(BarberStatement, RefusesAQueryItCannotReadAndRunsNothing) {
  const struct {
    json query;
    // Looked for anywhere in the error, so the last two cases only require that it names the
    // offending key.
    const char* refusal;
  } cases[] = {
      {json::object({{"from", ""}, {"to", ""}}), "Expected a barber id: barber_id"},
      {{{"barber_id", 7}, {"from", ""}, {"to", ""}}, "Expected a barber id: barber_id"},
      {{{"barber_id", "b1"}, {"to", ""}}, "Expected the dates of the period: from, to"},
      {{{"barber_id", "b1"}, {"from", ""}, {"to", ""}, {"limit", -1}}, "limit"},
      {{{"barber_id", "b1"}, {"from", ""}, {"to", ""}, {"where", json::array()}}, "where"},
  };
  for (const auto& c : cases) {
    Answer a = call("barber_statement", {{"query", c.query.dump()}});
    EXPECT_FALSE(a.ok) << c.query.dump();
    EXPECT_NE(a.error.find(c.refusal), std::string::npos) << a.error;
  }
}

TEST_F(BarberStatement, AnswersAWindowOfHisLinesByDateWithTheTotalsOfAll) {
  insert("customers", {{"id", "c1"}, {"name", "زبون"}, {"created_at", "x"}});
  insert("services", {{"id", "s1"}, {"name", "قص"}, {"price", 1}, {"created_at", "x"}});
  for (const char* id : {"b1", "b2"}) insert("barbers", {{"id", id}, {"name", "حلاق"}, {"created_at", "x"}});
  // a2 is entered between the others but dated a month earlier, which tells order by date from
  // order of entry.
  for (const char* id : {"a1", "a2", "a3"})
    insert("appointments", {{"id", id}, {"customer_id", "c1"}, {"date", id == std::string("a2") ? "2024-01-01" : "2024-02-01"},
                            {"start_time", "10:00"}, {"duration_minutes", 30}, {"status", "completed"},
                            {"final_amount", 3000}, {"paid_amount_syp", 1000}, {"created_at", "x"}});
  // a3's only line belongs to b2, so it must stay out of b1's count and sums.
  const struct {
    const char *id, *visit, *barber;
    double price;
  } lines[] = {{"l1", "a1", "b1", 1000}, {"l2", "a1", "b1", 2000}, {"l3", "a2", "b1", 500}, {"l4", "a3", "b2", 700}};
  for (const auto& l : lines)
    insert("appointment_services", {{"id", l.id}, {"appointment_id", l.visit}, {"service_id", "s1"}, {"barber_id", l.barber},
                                    {"price_at_time", l.price}, {"commission_rate", 10}, {"commission_amount", l.price / 10},
                                    {"created_at", "x"}});
  json answer = ok("barber_statement", {{"query", R"({"barber_id":"b1","from":"2024-01-01","to":"2024-12-31","limit":2})"}});
  // The limit of 2 leaves l2 out of the rows, yet the totals still take in all three lines: 1000 +
  // 2000 + 500 = 3500.
  EXPECT_EQ(answer["count"], 3);
  EXPECT_EQ(answer["billed"], 3500);
  // a1's 1000 received split 1:2 between his two lines, rounded: 333 and 667; a2's all to its one line.
  EXPECT_EQ(answer["received"], 2000);
  ASSERT_EQ(answer["rows"].size(), 2u);
  EXPECT_EQ(answer["rows"][0]["id"], "l3");
  EXPECT_EQ(answer["rows"][1]["id"], "l1");
  EXPECT_EQ(answer["rows"][1]["received"], 333);
}

}  // namespace
