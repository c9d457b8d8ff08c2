// cash_totals and the day totals behind it: they follow every kind of
// write, roll back with a refused batch, start over after a wholesale
// replacement, and read the days rather than the rows.
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "collection_support.hpp"
#include "commands/collections.hpp"

using namespace kavelo::testing;
using nlohmann::json;

namespace {

// Compares the answers of cash_totals with sums added here from the rows, after single writes,
// refused batches, wholesale replacements and writes made during a build. Each test changes the
// rows through a command or plain SQL, then asks for the totals up to several days and expects the
// two to be equal, with no tolerance. The kept day totals are a temp table made from the rows at
// the first read or by prepare_kept_totals, so a test about keeping them up to date has to have
// them built before it writes.
json cash_row(const std::string& id, const std::string& date, const std::string& direction, json amount) {
  return {{"id", id},         {"type", direction == "in" ? "other_in" : "other_out"},
          {"direction", direction}, {"amount", amount},
          {"amount_syp", amount}, {"date", date},
          {"created_at", date + "T10:00:00Z"}};
}

class CashHost : public SchemaHost {
 public:
  // A null before takes in every row; a day takes in the rows dated strictly earlier, so the day
  // itself is left out.
  json totals(const json& before) { return ok("cash_totals", {{"before", before}}); }

  /* What adding get_all's rows one by one gives, as the interface adds them. */
  json expected(const json& before) {
    // The map sorts by direction, so "in" comes ahead of "out". JSON arrays compare in order, and
    // the answer must therefore list its directions the same way.
    std::map<std::string, std::pair<std::int64_t, double>> by_direction;
    double balance = 0;
    for (const json& row : all("cash_transactions")) {
      // Dates compare as text. "2025" is thus above every date in 2024 but below "2025-01-01",
      // which is left out.
      if (before.is_string() && !(row.at("date").get<std::string>() < before.get<std::string>())) continue;
      const std::string direction = row.at("direction");
      // An amount that is text adds 0, but its row is still counted below.
      const double amount = row.at("amount_syp").is_number() ? row.at("amount_syp").get<double>() : 0.0;
      auto& [count, sum] = by_direction[direction];
      ++count;
      sum += amount;
      // Whatever is not "in" is taken off, so a row of direction "x" lowers the balance as an
      // "out" row does.
      balance += direction == "in" ? amount : -amount;
    }
    json directions = json::array();
    for (const auto& [direction, t] : by_direction)
      directions.push_back({{"amount_syp", t.second}, {"count", t.first}, {"direction", direction}});
    // The sums are doubles here, but JSON numbers compare by value, so 5000.0 equals an integer
    // 5000 in the answer.
    return {{"balance", balance}, {"directions", directions}};
  }

  /* The totals over all rows and before a few days, each as the rows give it. */
  void expect_following(const std::string& step) {
    for (const json& before : {json(nullptr), json("2024-01-01"), json("2024-01-02"), json("2024-01-03"), json("2025")})
      EXPECT_EQ(totals(before), expected(before)) << step << " before " << before;
  }

  /* Rows r1..rN of amount i, a third of them out, dated day_of_i days after 2020-01-01; "" on success. */
  std::string insert_numbered(long count, const std::string& day_of_i) {
    // day_of_i is SQL over i pasted into the statement: "i % 40" spreads the rows over 40 days, "i
    // / 100" puts a hundred on each full day. The type is the same for all of them; only the
    // direction varies.
    return raw_sql(db(), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count) +
                             ") INSERT INTO cash_transactions (id, type, direction, amount, amount_syp, date, created_at)"
                             " SELECT 'r' || i, 'other_in', CASE i % 3 WHEN 0 THEN 'out' ELSE 'in' END, i, i,"
                             " date('2020-01-01', '+' || (" + day_of_i + ") || ' days'), 'x' FROM n");
  }

  // Temp tables belong to one connection, so this has to be asked through the host's own.
  bool built() { return raw_value(db(), "SELECT count(*) FROM temp.sqlite_master WHERE name = 'cash_day_totals'") == "1"; }
};

// Returning 0 lets the statement go on; any other value would interrupt it.
int count_step(void* steps) {
  ++*static_cast<long*>(steps);
  return 0;
}

}  // namespace

TEST(CashTotals, FollowEveryKindOfWrite) {
  CashHost host;
  // With no rows the balance is 0 and the list of directions is empty, not a list of zeros.
  host.expect_following("empty");
  host.insert("cash_transactions", cash_row("a", "2024-01-01", "in", 5000));
  host.insert("cash_transactions", cash_row("b", "2024-01-02", "out", 1200));
  host.insert("cash_transactions", cash_row("c", "2024-01-02", "in", 700));
  // Over all rows this is 5700 in and 1200 out, a balance of 4500; before 2024-01-02 only the 5000
  // is left.
  host.expect_following("inserts");

  struct Change {
    const char* step;
    std::string sql;
  };
  // The steps build on one another, so their order matters. The turned direction takes the balance
  // from 4470 to 4530, the upsert leaves it at -1053, and deleting b brings it to 147, where it
  // must return once the odd rows are gone. A replaced row is a step of its own because SQLite
  // fires no delete trigger for the old row unless recursive triggers are on.
  const Change changes[] = {
      {"an insert", R"(INSERT INTO cash_transactions (id, type, direction, amount, amount_syp, date, created_at)
                       VALUES ('d', 'other_out', 'out', 30, 30, '2024-01-03', 'x'))"},
      {"a date moved", "UPDATE cash_transactions SET date = '2024-01-01' WHERE id = 'b'"},
      {"a direction turned", "UPDATE cash_transactions SET direction = 'in' WHERE id = 'd'"},
      {"an amount changed", "UPDATE cash_transactions SET amount_syp = 9000 WHERE id = 'a'"},
      {"another column changed", "UPDATE cash_transactions SET notes = 'n' WHERE id = 'a'"},
      {"a direction that is neither", "UPDATE cash_transactions SET direction = 'x' WHERE id = 'c'"},
      {"a row replaced", R"(REPLACE INTO cash_transactions (id, type, direction, amount, amount_syp, date, created_at)
                           VALUES ('c', 'other_in', 'in', 40, 40, '2024-01-05', 'x'))"},
      {"an upsert", R"(INSERT INTO cash_transactions (id, type, direction, amount, amount_syp, date, created_at)
                       VALUES ('a', 'other_in', 'in', 1, 1, '2024-01-01', 'x')
                       ON CONFLICT (id) DO UPDATE SET amount_syp = 77, date = '2023-12-31')"},
      {"a delete", "DELETE FROM cash_transactions WHERE id = 'b'"},
      {"a fraction", R"(INSERT INTO cash_transactions (id, type, direction, amount, amount_syp, date, created_at)
                        VALUES ('f', 'other_in', 'in', 0.1, 0.1, '2024-01-02', 'x'),
                               ('g', 'other_in', 'in', 0.2, 0.2, '2024-01-02', 'x'))"},
      {"a huge amount", R"(INSERT INTO cash_transactions (id, type, direction, amount, amount_syp, date, created_at)
                           VALUES ('h', 'other_out', 'out', 9e15, 9e15, '2023-06-01', 'x'))"},
      {"no number", "UPDATE cash_transactions SET amount_syp = 'abc' WHERE id = 'h'"},
      {"the odd rows gone", "DELETE FROM cash_transactions WHERE id IN ('f', 'g', 'h')"},
  };
  for (const Change& c : changes) {
    ASSERT_EQ(raw_sql(host.db(), c.sql), "") << c.step;
    host.expect_following(c.step);
  }
  // The day 2023-06-01 held only h, so its entry must go with that row. Testing for zero or less
  // also catches a day counted down too far.
  EXPECT_EQ(raw_value(host.db(), "SELECT count(*) FROM temp.cash_day_totals WHERE row_count <= 0"), "0")
      << "a day without rows keeps no entry";
}

TEST(CashTotals, ARefusedBatchLeavesThemAsTheyWere) {
  CashHost host;
  host.insert("cash_transactions", cash_row("a", "2024-01-01", "in", 5000));
  // Read ahead of the batch, so that the kept totals exist while its steps write and are undone.
  const json before = host.totals(nullptr);
  // The third step repeats the id a and is refused after the first two have written. Had those
  // stayed, the balance would be 1 - 10 = -9 instead of 5000.
  const json steps = json::array({
      {{"op", "insert"}, {"collection", "cash_transactions"}, {"row", cash_row("b", "2024-01-01", "out", 10)}},
      {{"op", "update"}, {"collection", "cash_transactions"}, {"id", "a"}, {"changes", {{"amount_syp", 1}}}},
      {{"op", "insert"}, {"collection", "cash_transactions"}, {"row", cash_row("a", "2024-01-01", "in", 3)}},
  });
  Answer refused = host.call("write_batch", {{"steps", steps}});
  ASSERT_FALSE(refused.ok);
  EXPECT_EQ(host.totals(nullptr), before);
  host.expect_following("after the refusal");
}

TEST(CashTotals, StartOverAfterEveryWholesaleReplacement) {
  namespace fs = std::filesystem;
  // Amounts of every kind, built from the rows and then counted out by the triggers.
  const json document = {{"cash_transactions", json::array({cash_row("r1", "2024-01-01", "in", 250),
                                                            cash_row("r2", "2024-01-03", "out", 40),
                                                            cash_row("r3", "2024-01-01", "in", 0.5),
                                                            cash_row("r4", "2024-01-02", "out", "abc"),
                                                            cash_row("r5", "2024-01-02", "out", 2e12),
                                                            cash_row("r6", "2024-01-02", "in", -7)})}};
  struct Case {
    const char* name;
    json args;
  };
  const Case cases[] = {
      {"restore_backup", {{"json", document.dump()}}},
      {"wipe_business_data", json::object()},
      {"clear_collection", {{"collection", "cash_transactions"}}},
      {"load_demo_scenario", json::object()},
  };
  for (const Case& c : cases) {
    // A new host for each case, so no replacement works on what an earlier one left.
    CashHost host;
    host.app.resources = fs::path(__FILE__).parent_path().parent_path();  // host/resources/aleppo-demo.json
    host.insert("cash_transactions", cash_row("a", "2024-01-02", "in", 5000));
    // Without this read there would be no kept totals to drop, and the check after the command
    // would pass for nothing.
    host.totals(nullptr);
    ASSERT_TRUE(host.built());
    Answer a = host.call(c.name, c.args);
    ASSERT_TRUE(a.ok) << c.name << ": " << a.error;
    EXPECT_FALSE(host.built()) << c.name << ": built again at the next read, not before";
    host.expect_following(c.name);
    // And the triggers are back for what follows.
    host.insert("cash_transactions", cash_row("later", "2024-01-02", "out", 13));
    host.expect_following(std::string(c.name) + ", then a write");
    // Takes out the fraction, the text and the 2e12. Of the document, r1, r2 and r6 remain, which
    // with the later row come to 250 - 40 - 7 - 13 = 190. After the wipe and the clearing there is
    // nothing for it to delete.
    ASSERT_EQ(raw_sql(host.db(), "DELETE FROM cash_transactions WHERE id IN ('r3', 'r4', 'r5')"), "");
    host.expect_following(std::string(c.name) + ", then the odd rows gone");
  }
}

TEST(CashTotals, ReadTheDaysNotTheRows) {
  CashHost host;
  constexpr long kRows = 20000;
  ASSERT_EQ(host.insert_numbered(kRows, "i % 40"), "");
  host.totals(nullptr);  // the first read builds the table from the rows
  long steps = 0;
  {
    auto g = host.db().lock();
    // An interval of 1 calls back for each instruction of SQLite's engine, so steps counts the
    // work of both reads. The lock is held only while the handler is set.
    sqlite3_progress_handler(g.db(), 1, count_step, &steps);
  }
  const json all = host.totals(nullptr);
  // Covers 19 of the 40 days, which hold 9,500 rows.
  const json earlier = host.totals("2020-01-20");
  {
    auto g = host.db().lock();
    // The handler must come off before expected reads every row, which would add to steps, and
    // before steps goes out of scope while the connection is still open.
    sqlite3_progress_handler(g.db(), 0, nullptr, nullptr);
  }
  // A scan takes at least one instruction for each row, so staying under the number of rows rules
  // one out.
  EXPECT_LT(steps, kRows) << "two reads in fewer engine steps than one scan of the rows takes";
  EXPECT_EQ(all, host.expected(nullptr));
  EXPECT_EQ(earlier, host.expected("2020-01-20"));
}

TEST(CashTotals, StayExactOnceTheWholeHistoryIsTooLargeToAddAsIntegers) {
  // 4,100 plain amounts of 2^40 take the history's magnitude past 2^52: the
  // totals of every day less the later ones no longer serve, and a range is
  // added from its own days, or from its rows when it is that large itself.
  CashHost host;
  // The small rows are dated before the big ones, so a range that ends earlier stays small: before
  // "2025" it is 5000 - 1200 = 3800, whatever the whole history adds up to.
  host.insert("cash_transactions", cash_row("small-in", "2024-01-01", "in", 5000));
  host.insert("cash_transactions", cash_row("small-out", "2024-01-02", "out", 1200));
  ASSERT_EQ(raw_sql(host.db(), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4100)"
                               " INSERT INTO cash_transactions (id, type, direction, amount, amount_syp, date, created_at)"
                               " SELECT 'big' || i, 'other_in', 'in', 1099511627776, 1099511627776, '2025-01-01', 'x' FROM n"),
            "");
  host.expect_following("past the bound");
  // Dated among the small rows: the balance before "2025" falls to 3770, while the one before
  // 2024-01-03 stays 3800.
  host.insert("cash_transactions", cash_row("after", "2024-01-03", "out", 30));
  host.expect_following("past the bound, then a write");
}

TEST(CashTotals, APreparedBuildCountsWhatWasWrittenWhileItRan) {
  CashHost host;
  constexpr long kRows = 120000;  // a few stretches of the build
  ASSERT_EQ(host.insert_numbered(kRows, "i / 100"), "");
  // As the dispatcher runs the task: on a thread of its own.
  auto prepared = std::async(std::launch::async, [&] { return kavelo::prepare_kept_totals(host.db()); });
  // Writes in every stretch, read or not yet, for as long as the build runs.
  long writes = 0;
  // A wait of zero only asks whether the build is done, so the writes never pause for it.
  while (prepared.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
    // 7919 shares no factor with the number of rows, so the writes jump about the table (rows 1,
    // 7920, 15839) and meet no row twice until each has had its turn.
    const long row = 1 + (writes * 7919) % kRows;
    const std::string id = "'r" + std::to_string(row) + "'";
    const std::string sql[] = {
        "UPDATE cash_transactions SET amount_syp = amount_syp + 3 WHERE id = " + id,
        "UPDATE cash_transactions SET date = '2019-12-31', direction = 'out' WHERE id = " + id,
        "DELETE FROM cash_transactions WHERE id = " + id,
        "INSERT INTO cash_transactions (id, type, direction, amount, amount_syp, date, created_at) VALUES ('new" +
            std::to_string(writes) + "', 'other_in', 'in', 0.5, 0.5, '2020-02-01', 'x')",
    };
    // If this stops the test, the future's destructor still waits for the build, and it runs
    // before host is destroyed because prepared was declared later.
    ASSERT_EQ(raw_sql(host.db(), sql[writes % 4]), "");
    ++writes;
  }
  const kavelo::CommandResult result = prepared.get();
  ASSERT_TRUE(result.ok()) << result.error();
  // Checked ahead of the totals, since a read would build the table itself and hide that the
  // preparation had left none.
  ASSERT_TRUE(host.built());
  EXPECT_EQ(host.totals(nullptr), host.expected(nullptr)) << writes << " writes meanwhile";
  // The bound is 60 days in, so it takes in the first 5,999 numbered rows as well as those moved
  // to 2019-12-31 and those added on 2020-02-01.
  EXPECT_EQ(host.totals("2020-03-01"), host.expected("2020-03-01"));
  EXPECT_TRUE(kavelo::prepare_kept_totals(host.db()).ok()) << "once built, nothing to do";
}

TEST(CashTotals, RefuseABeforeThatIsNoDayNorNull) {
  CashHost host;
  for (const json& before : {json(5), json::array(), json(true)}) {
    Answer a = host.call("cash_totals", {{"before", before}});
    EXPECT_FALSE(a.ok) << before;
    EXPECT_EQ(a.error, "Expected a day or null: before");
  }
  // A missing before is refused too, not taken for null.
  EXPECT_FALSE(host.call("cash_totals", json::object()).ok);
}

TEST(CashTotals, AreBuiltAgainForATableOfCashRowsMadeAnew) {
  CashHost host;
  host.insert("cash_transactions", cash_row("a", "2024-01-01", "in", 5000));
  host.expect_following("built");
  // As an upgrade that rebuilds a table does it: the triggers go with the old table.
  ASSERT_EQ(raw_sql(host.db(), "CREATE TABLE cash_copy AS SELECT * FROM cash_transactions;"
                               "DROP TABLE cash_transactions; ALTER TABLE cash_copy RENAME TO cash_transactions;"
                               "INSERT INTO cash_transactions (id, type, direction, amount, amount_syp, date, created_at)"
                               " VALUES ('b', 'other_out', 'out', 70, 70, '2024-01-01', 'x')"),
            "");
  // b was written with no trigger in place, so totals kept from the old table would still say
  // 5000; the rows give 5000 - 70 = 4930.
  host.expect_following("made anew");
}
