// The visits' kept totals behind sum_visits (by customer, by day and barber,
// by month): after every kind of write to
// the visits and their lines they answer exactly what adding the rows
// gives, they give way to the rows where they cannot, a refused batch and
// a wholesale replacement leave nothing stale, and their reads search.
#include <algorithm>
#include <chrono>
#include <future>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "collection_support.hpp"
#include "commands/collections.hpp"
#include "db/statement.hpp"
#include "db/visit_kept_totals.hpp"

using namespace kavelo;
using namespace kavelo::testing;
using nlohmann::json;

namespace {

// Checks that the totals kept beside the visits answer as the rows do. KeptHost fills a database
// with visits and lines, periods and queries make a fixed set of questions, and expect_following
// puts each question twice, once as it is and once with a term that sends it to the rows. The
// tests differ in what happens around that comparison: single writes, a refused batch, a restore,
// a build run ahead, reads during that build. Equal sums alone would not show who gave them, so
// built and kept_answers are asked where that matters.
json term(const char* column, const char* op, json value) { return {{"column", column}, {"op", op}, {"value", value}}; }

// Goes into a query as json::array({kRevenue}), and the explicit array is needed there. In plain
// braces, a list whose one element is a pair starting with a string is read by nlohmann as an
// object, here with "visit.paid_amount_syp" as key and "visit.final_amount" as value.
const json kRevenue = json::array({"visit.paid_amount_syp", "visit.final_amount"});
// Grouping by this pair puts a visit under its acting barber, or under the booked one where the
// first cell is null.
const json kWorker = json::array({"visit.actual_barber_id", "visit.barber_id"});

/* The periods of one status the summaries ask for, and some they might. */
std::vector<json> periods() {
  // Days compare as text, which the odd bounds below lean on. "2024-02" sorts before "2024-02-01"
  // and so falls outside February, "2024-02-05T10:00" falls inside it, and "2024-2-5" comes after
  // "2024-02-29" because 2 sorts after 0. The upper bound "2024-02-05T" takes in "2024-02-05" but
  // not "2024-02-05T10:00".
  const json completed = term("visit.status", "=", "completed");
  return {
      {completed},
      {term("visit.date", ">=", "2000-01-01"), term("visit.date", "<=", "2030-12-31"), term("visit.date", "!=", ""), completed},
      {term("visit.date", ">=", "2024-02-01"), term("visit.date", "<=", "2024-02-29"), term("visit.date", "!=", ""), completed},
      {term("visit.date", "!=", "2024-01-05"), completed},
      {completed, term("visit.date", "=", "2024-01-05")},
      {term("visit.date", ">", "2024-01-31"), term("visit.status", "=", "booked")},
      // Bounds inside months, on a month's own key, shorter and longer than a day, and a day left out.
      {term("visit.date", ">=", "2024-01-05"), term("visit.date", "<=", "2024-03-04"), term("visit.date", "!=", ""), completed},
      {term("visit.date", ">", "2024-01"), term("visit.date", "<", "2024-03"), completed},
      {term("visit.date", ">=", "2024-02"), term("visit.date", "<=", "2024-02-05T"), term("visit.date", "!=", "2024-02-03"), completed},
      {term("visit.date", ">=", "2024"), term("visit.date", "<=", "2024-02-31"), completed},
      {term("visit.date", "<", "2024-02-2"), term("visit.date", "!=", "2024-01"), completed},
  };
}

/* Every kept-shaped query over every period. */
std::vector<json> queries() {
  std::vector<json> out;
  // Each period yields eight queries and three more for each of two barbers: 14 times 11 periods
  // makes 154. A period added above lengthens every test that calls expect_following.
  for (const json& where : periods()) {
    out.push_back({{"of", "lines"}, {"where", where}, {"group_by", {"line.barber_id"}},
                   {"sums", {"line.price_at_time", "line.commission_amount"}}, {"distinct", {"visit.date"}}});
    out.push_back({{"of", "lines"}, {"where", where}, {"sums", {"line.commission_amount"}}, {"distinct", {"visit.date"}}});
    out.push_back({{"of", "visits"}, {"where", where}, {"group_by", {"visit.customer_id"}}, {"sums", json::array({kRevenue})}});
    out.push_back({{"of", "visits"}, {"where", where}, {"sums", json::array({kRevenue})}});
    out.push_back({{"of", "lines"}, {"where", where}, {"sums", {"line.commission_amount"}}});
    out.push_back({{"of", "lines"}, {"where", where}, {"group_by", {"line.service_id"}}, {"sums", {"line.price_at_time"}}});
    out.push_back({{"of", "visits"}, {"where", where}, {"group_by", {"visit.is_walk_in"}}, {"sums", json::array({kRevenue})}});
    out.push_back({{"of", "visits"}, {"where", where}, {"group_by", json::array({kWorker})}, {"sums", json::array({kRevenue})}});
    // One barber's statement narrows the lines to his, a barber with none among them.
    for (const char* barber : {"b1", "b9"}) {
      // Narrowed on a copy, so that the second barber's term does not join the first one's. The
      // barbers stop at b2, so b9 matches no line.
      json narrowed = where;
      narrowed.push_back(term("line.barber_id", "=", barber));
      out.push_back({{"of", "lines"}, {"where", narrowed}, {"group_by", {"line.barber_id"}},
                     {"sums", {"line.price_at_time", "line.commission_amount"}}, {"distinct", {"visit.date"}}});
      out.push_back({{"of", "lines"}, {"where", narrowed}, {"sums", {"line.commission_amount"}}, {"distinct", {"visit.date"}}});
      out.push_back({{"of", "lines"}, {"where", narrowed}, {"group_by", {"line.service_id"}}, {"sums", {"line.price_at_time"}}});
    }
  }
  return out;
}

json sorted(json groups) {
  // The comparison leaves the order of the groups open: both sides are put in the order of the
  // group's JSON text first. Counts, sums and distinct values still have to match exactly.
  std::sort(groups.begin(), groups.end(), [](const json& a, const json& b) { return a["group"].dump() < b["group"].dump(); });
  return groups;
}

class KeptHost : public SchemaHost {
 public:
  KeptHost() {
    // The fixed seed gives one build of the test the same rows at every run, so a failing step can
    // be repeated. The ids the tests name, such as a23 or l5, are always there, but their status
    // and amounts come from the generator.
    std::mt19937 rng(5);
    for (const char* service : {"s1", "s2"}) insert("services", {{"id", service}, {"name", "قص"}, {"price", 1}, {"created_at", "x"}});
    for (int i = 0; i < 4; ++i) insert("customers", {{"id", "c" + std::to_string(i)}, {"name", "زبون"}, {"created_at", "x"}});
    for (int i = 0; i < 3; ++i) insert("barbers", {{"id", "b" + std::to_string(i)}, {"name", "حلاق"}, {"created_at", "x"}});
    // About three visits in five are completed, the status nearly all periods ask for. The others
    // leave visits that a write can move into the totals.
    const char* statuses[] = {"completed", "completed", "completed", "booked", "cancelled"};
    json visits = json::array(), lines = json::array();
    for (int i = 0; i < 60; ++i) {
      char date[16];
      // Three months of nine days give at most 27 regular days for 60 visits, so days are shared
      // and a distinct count differs from a row count. The text takes ten characters and its end
      // mark, within the 16.
      std::snprintf(date, sizeof date, "2024-%02d-%02d", 1 + static_cast<int>(rng() % 3), 1 + static_cast<int>(rng() % 9));
      // Some days as a hand or an older program may have written them.
      const char* odd_days[] = {"2024-02", "2024-2-5", "", "2024-02-05T10:00", "2024"};
      // Every eighth visit from a3 to a59 takes an odd day, going through the five in turn: a3
      // gets "2024-02", a19 the empty day, a35 "2024", and a43 starts over with "2024-02".
      const std::string day = i % 8 == 3 ? odd_days[(i / 8) % 5] : date;
      // Every fifth visit has an acting barber other than the booked one: a5 is booked with b2 and
      // taken by b0. The rest leave that cell null, as about a third do with the paid amount, so
      // both pairs of columns have to fall back to their second name.
      visits.push_back({{"id", "a" + std::to_string(i)},
                        {"barber_id", "b" + std::to_string(i % 3)},
                        {"actual_barber_id", i % 5 == 0 ? json("b" + std::to_string((i + 1) % 3)) : json(nullptr)},
                        {"is_walk_in", i % 4 == 0 ? 1 : 0},
                        {"customer_id", "c" + std::to_string(rng() % 4)},
                        {"date", day},
                        {"start_time", "10:00"},
                        {"duration_minutes", 30},
                        {"status", statuses[rng() % 5]},
                        {"final_amount", 1000 * static_cast<int>(rng() % 20)},
                        {"paid_amount_syp", rng() % 3 ? json(500 * static_cast<int>(rng() % 40)) : json(nullptr)},
                        {"created_at", "x"}});
    }
    // The lines fall at random on the 60 visits, so one visit can have several and another none.
    // About one line in six has no barber, which makes a group of its own.
    for (int i = 0; i < 150; ++i)
      lines.push_back(line("l" + std::to_string(i), "a" + std::to_string(rng() % 60),
                           rng() % 6 ? json("b" + std::to_string(rng() % 3)) : json(nullptr), 2500 * (rng() % 9)));
    ok("bulk_insert", {{"collection", "appointments"}, {"json", visits.dump()}});
    ok("bulk_insert", {{"collection", "appointment_services"}, {"json", lines.dump()}});
  }

  // Seeded prices go in steps of 2500, so 40 percent of them is whole: 7500 gives 3000. That
  // matters because the kept totals stop answering once an amount has a fraction, as the changes
  // further down show. The service follows the length of the id: l5 has s2, l10 has s1 and l100
  // has s2 again.
  static json line(const std::string& id, const std::string& visit, const json& barber, double price) {
    return {{"id", id},       {"appointment_id", visit}, {"service_id", id.size() % 2 ? "s1" : "s2"}, {"barber_id", barber},
            {"price_at_time", price}, {"commission_rate", 40}, {"commission_amount", price * 0.4}, {"created_at", "x"}};
  }

  json sum(const json& query) { return ok("sum_visits", {{"query", query.dump()}}); }

  /* The same query answered by adding the rows: a term the kept totals do not hold turns them away. */
  json from_rows(json query) {
    // No visit here has an empty id, so the added term drops no row. The query is a copy, and the
    // caller's question stays as it was.
    query["where"].push_back(term("visit.id", "!=", ""));
    return sum(query);
  }

  /* Whether the kept totals answer the whole history's completed lines and visits themselves. */
  bool kept_answers() {
    // The calls below go straight to the kept totals, past sum_visits, and the lock is held until
    // the result is worked out.
    auto g = db().lock();
    const VisitPeriod all{"completed", {}};
    const std::string barber = "b1";
    const KeptAnswer answers[] = {kept_line_totals(g.db(), all, true), kept_line_totals(g.db(), all, false, &barber),
                                  kept_month_totals(g.db(), all, true, MonthGroup::service),
                                  kept_month_totals(g.db(), all, false, MonthGroup::worker)};
    // An answer counts only if the variant holds the optional list of groups and the list is
    // there. get_if gives null for another alternative, and an empty optional fails as well; one
    // such answer out of the four makes the result false. A list without groups still counts.
    return std::all_of(std::begin(answers), std::end(answers), [](const KeptAnswer& answer) {
      auto* groups = std::get_if<std::optional<std::vector<KeptGroup>>>(&answer);
      return groups && groups->has_value();
    });
  }

  bool built(const char* table) {
    // The kept tables are temporary, so only the connection that made them can see them, and the
    // question has to go through that same connection. The name is pasted into the SQL as it is,
    // which suits the fixed names the tests pass.
    return raw_value(db(), std::string("SELECT count(*) FROM temp.sqlite_master WHERE name = '") + table + "'") == "1";
  }

  // A read over most of the visits builds totals that are missing, so the first call on a fresh
  // host builds them as well as checking them. EXPECT lets the remaining queries run after a
  // mismatch.
  void expect_following(const std::string& step) {
    for (const json& q : queries()) EXPECT_EQ(sorted(sum(q)), sorted(from_rows(q))) << step << "\n" << q.dump();
  }
};

}  // namespace

// February holds about a third of the regular days, and reading it leaves no table behind. Over
// the whole history each shape builds its own: lines by barber the day totals, visits by customer
// the customer totals, ungrouped visits the month totals. The February reads have to come first,
// since a table built earlier would fail the EXPECT_FALSE checks.
TEST(VisitKeptTotals, AreBuiltForAReadOverMostOfTheVisitsOnly) {
  KeptHost host;
  const json month = {term("visit.date", ">=", "2024-02-01"), term("visit.date", "<=", "2024-02-29"),
                      term("visit.status", "=", "completed")};
  host.sum({{"of", "lines"}, {"where", month}, {"group_by", {"line.barber_id"}}, {"sums", {"line.price_at_time"}}});
  host.sum({{"of", "visits"}, {"where", month}, {"sums", json::array({kRevenue})}});
  for (const char* table : {"line_day_totals", "visit_customer_totals", "visit_month_totals"}) EXPECT_FALSE(host.built(table));
  const json all_time = {term("visit.status", "=", "completed")};
  host.sum({{"of", "lines"}, {"where", all_time}, {"group_by", {"line.barber_id"}}, {"sums", {"line.price_at_time"}}});
  host.sum({{"of", "visits"}, {"where", all_time}, {"group_by", {"visit.customer_id"}}, {"sums", json::array({kRevenue})}});
  EXPECT_TRUE(host.built("line_day_totals"));
  EXPECT_TRUE(host.built("visit_customer_totals"));
  host.sum({{"of", "visits"}, {"where", all_time}, {"sums", json::array({kRevenue})}});
  EXPECT_TRUE(host.built("visit_month_totals"));
}

TEST(VisitKeptTotals, FollowEveryKindOfWriteToVisitsAndLines) {
  KeptHost host;
  // Builds the totals before the first write, so that the changes below meet tables that already
  // exist.
  host.expect_following("built");
  // If the totals could not answer now, the kept flags below would say nothing about the writes.
  ASSERT_TRUE(host.kept_answers());

  struct Change {
    const char* step;
    // May hold several statements with semicolons between them, run as one step.
    std::string sql;
    bool kept;  // whether the kept totals can still answer after it
  };
  // The steps build on each other in one database, so their order counts: a14 is deleted with its
  // lines before it is written again. REPLACE is tried beside UPDATE because SQLite carries it out
  // as a delete and an insert. The odd cells pile up, from the blob day on a23 to the text price
  // on l6. The last step clears l5, l6, a17 and a23 together, after which the kept totals must
  // answer again.
  const Change changes[] = {
      {"a line added", "INSERT INTO appointment_services SELECT 'n1', 'a1', 's1', 'b2', 7500, 40, 3000, 'x'", true},
      {"a line moved to another visit", "UPDATE appointment_services SET appointment_id = 'a2' WHERE id = 'l0'", true},
      {"a line's barber taken away", "UPDATE appointment_services SET barber_id = NULL WHERE id = 'l1'", true},
      {"a line's price changed", "UPDATE appointment_services SET price_at_time = 12500, commission_amount = 5000 WHERE id = 'l2'", true},
      {"a line deleted", "DELETE FROM appointment_services WHERE id = 'l3'", true},
      {"a visit moved to another day", "UPDATE appointments SET date = '2024-01-05' WHERE id = 'a4'", true},
      {"a visit completed", "UPDATE appointments SET status = 'completed' WHERE status = 'booked' AND id IN ('a5', 'a6', 'a7', 'a8')", true},
      {"a visit cancelled", "UPDATE appointments SET status = 'cancelled' WHERE id = 'a9'", true},
      {"a visit given to another customer", "UPDATE appointments SET customer_id = 'c3' WHERE id = 'a10'", true},
      {"what a visit brought in changed", "UPDATE appointments SET paid_amount_syp = NULL, final_amount = 4000 WHERE id = 'a11'", true},
      {"another column changed", "UPDATE appointments SET notes = 'n', status = status WHERE id = 'a12'", true},
      {"a visit deleted with its lines",
       "DELETE FROM appointment_services WHERE appointment_id = 'a14'; DELETE FROM appointments WHERE id = 'a14'", true},
      {"a visit without lines deleted", "DELETE FROM appointments WHERE id NOT IN (SELECT appointment_id FROM appointment_services) AND id != 'a14' AND rowid = (SELECT max(rowid) FROM appointments WHERE id NOT IN (SELECT appointment_id FROM appointment_services))", true},
      {"a deleted visit written again", R"(INSERT INTO appointments (id, customer_id, date, start_time, duration_minutes,
          status, final_amount, created_at) VALUES ('a14', 'c0', '2024-03-01', '09:00', 30, 'completed', 9000, 'x'))", true},
      {"a visit replaced", R"(REPLACE INTO appointments (id, customer_id, date, start_time, duration_minutes, status,
          final_amount, paid_amount_syp, created_at) VALUES ('a15', 'c1', '2024-02-10', '09:00', 30, 'completed', 3000, 3000, 'x'))", true},
      {"a line replaced", "REPLACE INTO appointment_services SELECT 'l4', 'a15', 's1', 'b0', 5000, 40, 2000, 'x'", true},
      {"an upsert of a visit", R"(INSERT INTO appointments (id, customer_id, date, start_time, duration_minutes, status,
          created_at) VALUES ('a16', 'c0', '2024-01-01', '09:00', 30, 'booked', 'x')
          ON CONFLICT (id) DO UPDATE SET status = 'completed', date = '2024-02-02')", true},
      {"a visit taken over by another barber", "UPDATE appointments SET actual_barber_id = 'b2' WHERE id = 'a20'", true},
      {"a visit made a walk-in", "UPDATE appointments SET is_walk_in = 1 WHERE id = 'a21'", true},
      {"a line's service changed", "UPDATE appointment_services SET service_id = 's2' WHERE id = 'l7'", true},
      {"a visit moved to another month", "UPDATE appointments SET date = '2024-03-31' WHERE id = 'a22'", true},
      {"a day that is no text",
       "UPDATE appointments SET date = x'00', status = 'completed' WHERE id = 'a23';"
       "UPDATE appointment_services SET appointment_id = 'a23' WHERE id IN ('l8', 'l9')",
       false},
      {"a fraction", "UPDATE appointment_services SET commission_amount = 0.1 WHERE id = 'l5'", false},
      {"a fraction brought in", "UPDATE appointments SET paid_amount_syp = 0.3 WHERE id = 'a17'", false},
      {"a huge price", "UPDATE appointment_services SET commission_amount = 9e15 WHERE id = 'l5'", false},
      {"a number that is no number", "UPDATE appointment_services SET price_at_time = 'abc' WHERE id = 'l6'", false},
      {"the odd cells gone",
       "UPDATE appointment_services SET commission_amount = 100, price_at_time = 250, barber_id = 'b1' WHERE id IN ('l5', 'l6');"
       "UPDATE appointments SET paid_amount_syp = 300 WHERE id = 'a17';"
       "UPDATE appointments SET date = '2024-02-03' WHERE id = 'a23'",
       true},
  };
  for (const Change& c : changes) {
    // An empty text means the SQL went through. A failure ends the test, since later steps count
    // on the rows written here.
    ASSERT_EQ(raw_sql(host.db(), c.sql), "") << c.step;
    host.expect_following(c.step);
    // The sums had to be right in either case; this tells whether the kept totals could still give
    // them or had to leave the question to the rows.
    EXPECT_EQ(host.kept_answers(), c.kept) << c.step;
  }
}

TEST(VisitKeptTotals, ARefusedBatchAndAWholesaleReplacementLeaveNothingStale) {
  KeptHost host;
  host.expect_following("built");
  // The third step inserts l0, an id the seeded lines already hold, so the batch fails after an
  // update and an insert that would have gone through alone. Neither of these may leave a trace in
  // the totals.
  const json steps = json::array({
      {{"op", "update"}, {"collection", "appointments"}, {"id", "a1"}, {"changes", {{"status", "cancelled"}}}},
      {{"op", "insert"}, {"collection", "appointment_services"}, {"row", KeptHost::line("n1", "a2", "b0", 5000)}},
      {{"op", "insert"}, {"collection", "appointment_services"}, {"row", KeptHost::line("l0", "a2", "b0", 5000)}},
  });
  ASSERT_FALSE(host.call("write_batch", {{"steps", steps}}).ok);
  host.expect_following("after the refusal");

  // The totals of the visits written by a restore are built again from them.
  json visits = host.all("appointments"), lines = host.all("appointment_services");
  // Completing every visit and dropping 40 of the 150 lines sets the restored data apart from the
  // old, so totals left over from before would show in the comparison.
  for (json& v : visits) v["status"] = "completed";
  lines.erase(lines.begin(), lines.begin() + 40);
  const json document = {{"customers", host.all("customers")}, {"barbers", host.all("barbers")},
                         {"services", host.all("services")}, {"appointments", visits},
                         {"appointment_services", lines}};
  Answer restored = host.call("restore_backup", {{"json", document.dump()}});
  ASSERT_TRUE(restored.ok) << restored.error;
  host.expect_following("after a restore");
  ASSERT_TRUE(host.kept_answers());
}

TEST(VisitKeptTotals, PreparedAheadTheyAnswerAsTheRowsDo) {
  // Written while the build runs or not at all: the same answers either way.
  for (const bool writing : {false, true}) {
    // Visits m1 to m60000 run over 2999 days from 2023-01-01, so some fall in 2031, past the
    // 2030-12-31 bound. Every fourth is booked. Both odd lines below sit on such visits: 59000 and
    // 56984 divide by 4, and 56984 % 2999 = 3 puts the second on 2023-01-04, before the booked
    // period that starts after 2024-01-31.
    KeptHost host;
    // Enough visits and lines for a few stretches of the build, and days for a few shares of its writing.
    ASSERT_EQ(raw_sql(host.db(),
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000)"
                      " INSERT INTO appointments (id, customer_id, date, start_time, duration_minutes, status, final_amount,"
                      " created_at) SELECT 'm' || i, 'c' || (i % 4), date('2023-01-01', '+' || (i % 2999) || ' days'), '10:00',"
                      " 30, CASE i % 4 WHEN 0 THEN 'booked' ELSE 'completed' END, 100 * (i % 7), 'x' FROM n;"
                      "INSERT INTO appointment_services (id, appointment_id, service_id, barber_id, price_at_time,"
                      " commission_rate, commission_amount, created_at)"
                      " SELECT 'ml' || id, id, 's1', 'b' || (rowid % 3), final_amount, 40, final_amount * 0.4, 'x'"
                      " FROM appointments WHERE id LIKE 'm%';"
                      // What the build counts as odd, in a share of its own, on booked visits, so that the
                      // completed stay kept: an amount that is not whole, and a barber that is no text on a
                      // day before the booked period the reads ask for, which it would turn away whole.
                      "UPDATE appointment_services SET price_at_time = 2.5 WHERE id = 'mlm59000';"
                      "INSERT INTO barbers (id, name, created_at) VALUES (x'07', 'حلاق', 'x');"
                      "UPDATE appointment_services SET barber_id = x'07' WHERE id = 'mlm56984'"),
              "");
    // Gives the statement for write number i. 7919 shares no factor with 60000, so visits do not
    // repeat until all have had their turn: 0, 1 and 2 give m1, m7920 and m15839. Odd numbers land
    // on even ids and cancel; even numbers land on odd ids and set a whole price, so the fraction
    // on mlm59000 is never written over.
    const CommandResult result = prepare_while_writing(host, writing, [](long i) {
      const std::string id = "'m" + std::to_string(1 + (i * 7919) % 60000) + "'";
      return i % 2 ? "UPDATE appointments SET status = 'cancelled' WHERE id = " + id
                   : "UPDATE appointment_services SET price_at_time = 9 WHERE appointment_id = " + id;
    });
    ASSERT_TRUE(result.ok()) << result.error();
    // Asked before any read, since a read over the whole history could build a missing table
    // itself and hide that the build ahead had not.
    for (const char* table : {"visit_customer_totals", "line_day_totals", "visit_month_totals", "line_month_totals"})
      EXPECT_TRUE(host.built(table)) << table << " " << writing;
    host.expect_following(writing ? "prepared while written" : "prepared");
    ASSERT_TRUE(host.kept_answers());
  }
}

TEST(VisitKeptTotals, AReadDuringTheBuildAheadAnswersAsTheRowsDo) {
  // Whether it comes before, during or after the build, a long read answers, and what the rows give.
  KeptHost host;
  ASSERT_EQ(raw_sql(host.db(),
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000)"
                    " INSERT INTO appointments (id, customer_id, date, start_time, duration_minutes, status, final_amount,"
                    " created_at) SELECT 'm' || i, 'c' || (i % 4), date('2023-01-01', '+' || (i % 999) || ' days'), '10:00',"
                    " 30, 'completed', 100 * (i % 7), 'x' FROM n;"
                    "INSERT INTO appointment_services (id, appointment_id, service_id, barber_id, price_at_time,"
                    " commission_rate, commission_amount, created_at)"
                    " SELECT 'ml' || id, id, 's1', 'b' || (rowid % 3), final_amount, 40, final_amount * 0.4, 'x'"
                    " FROM appointments WHERE id LIKE 'm%'"),
            "");
  const json all_time = {term("visit.status", "=", "completed")};
  const json reads[] = {
      {{"of", "lines"}, {"where", all_time}, {"group_by", {"line.barber_id"}}, {"sums", {"line.price_at_time"}},
       {"distinct", {"visit.date"}}},
      {{"of", "visits"}, {"where", all_time}, {"group_by", json::array({kWorker})}, {"sums", json::array({kRevenue})}},
      {{"of", "lines"}, {"where", all_time}, {"group_by", {"line.service_id"}}, {"sums", {"line.price_at_time"}}},
  };
  // Runs on its own thread while the reads below go on here. The future is declared after host,
  // and one from std::async waits in its destructor, so the build cannot outlive the database even
  // if the test ends early.
  auto prepared = std::async(std::launch::async, [&] { return prepare_visit_kept_totals(host.db()); });
  std::vector<json> answers;
  for (const json& q : reads) answers.push_back(sorted(host.sum(q)));
  // Waits for the build to end, with nullopt as the sign that it went well. Nothing writes in
  // between, so the rows added up afterwards are those the early reads answered for.
  ASSERT_EQ(prepared.get(), std::nullopt);
  for (std::size_t i = 0; i < std::size(reads); ++i) EXPECT_EQ(answers[i], sorted(host.from_rows(reads[i]))) << i;
  host.expect_following("read during the build");
}

TEST(VisitKeptTotals, PreparedAheadAfterAReadBuiltOneOfTwoOverTheSameRows) {
  // One table of each pair that shares its rows is there already, and written since: the other is still built.
  KeptHost host;
  const json all_time = {term("visit.status", "=", "completed")};
  host.sum({{"of", "lines"}, {"where", all_time}, {"group_by", {"line.barber_id"}}, {"sums", {"line.price_at_time"}}});
  host.sum({{"of", "visits"}, {"where", all_time}, {"group_by", {"visit.customer_id"}}, {"sums", json::array({kRevenue})}});
  // The two reads fill the day totals of the lines and the customer totals of the visits, which
  // leaves the month table of each pair missing. If a read came to build those too, the test would
  // no longer try its own case, and these checks would tell.
  ASSERT_FALSE(host.built("visit_month_totals"));
  ASSERT_FALSE(host.built("line_month_totals"));
  // Comes when two of the tables exist and two do not: the first have to follow the change, the
  // others have to be filled from the changed rows. Adding 1 keeps the prices whole, so the totals
  // can still answer.
  ASSERT_EQ(raw_sql(host.db(), "UPDATE appointment_services SET price_at_time = price_at_time + 1 WHERE rowid % 5 = 0;"
                               "UPDATE appointments SET status = 'cancelled' WHERE rowid % 7 = 0"),
            "");
  ASSERT_TRUE(prepare_kept_totals(host.db()).ok());
  for (const char* table : {"visit_customer_totals", "line_day_totals", "visit_month_totals", "line_month_totals"})
    EXPECT_TRUE(host.built(table)) << table;
  host.expect_following("prepared after a read");
  ASSERT_TRUE(host.kept_answers());
}

TEST(VisitKeptTotals, TheirReadsSearchByStatusAndDay) {
  KeptHost host;
  std::string last;
  // Receives the SQL of the reads; their plans are asked for further down, after the queries have
  // run.
  std::vector<std::string> plans;
  {
    auto g = host.db().lock();
    // The hook is a plain C callback, so the lambda captures nothing and reaches the list through
    // the context pointer. It stays set after the lock is given back, and so sees the statements
    // of the queries below as they start.
    sqlite3_trace_v2(
        g.db(), SQLITE_TRACE_STMT,
        [](unsigned, void* out, void* statement, void*) {
          auto* found = static_cast<std::vector<std::string>*>(out);
          // Gives the text with its placeholders unfilled, which is enough to ask for a plan. The
          // list keeps a copy, as the statement may be gone by then.
          const char* text = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
          const std::string_view sql(text);
          // Picks the reads by the wording of their SQL, so a rewording of the kept totals'
          // queries has to be followed here.
          if (sql.starts_with("SELECT") && (sql.find("temp.") != sql.npos || sql.find("EXISTS") != sql.npos ||
                                            sql.find("WHERE V.status") != sql.npos))
            found->push_back(text);
          return 0;
        },
        &plans);
  }
  for (const json& q : queries()) host.sum(q);
  auto g = host.db().lock();
  // The hook holds the address of plans, which is destroyed before host, so it is taken off while
  // the list still exists.
  sqlite3_trace_v2(g.db(), 0, nullptr, nullptr);
  // An empty list would let the loop below pass without checking a single read.
  ASSERT_FALSE(plans.empty());
  for (const std::string& sql : plans) {
    if (sql.find("sqlite_master") != std::string::npos) continue;
    // Asking for the plan does not run the read. The column at index 3 describes each step: SEARCH
    // where an index or key narrows the rows, SCAN where the table is walked.
    Statement st(g.db(), "EXPLAIN QUERY PLAN " + sql);
    std::string plan;
    while (st.step() == SQLITE_ROW) plan += st.text(3) + "\n";
    EXPECT_EQ(plan.find("SCAN main."), std::string::npos) << sql << "\n" << plan;
    // Over all days the table is read whole anyway.
    const bool ranged = sql.find("date >") != std::string::npos || sql.find("date <") != std::string::npos;
    if (ranged) EXPECT_EQ(plan.find("SCAN temp."), std::string::npos) << sql << "\n" << plan;
    // The customers' totals ask whether a visit lies outside, the months' read the rows of the months at the bounds.
    if (sql.find("EXISTS") != std::string::npos || sql.find("WHERE V.status") != std::string::npos)
      EXPECT_NE(plan.find("idx_appointments_status_date (status=? AND date"), std::string::npos) << sql << "\n" << plan;
  }
}
