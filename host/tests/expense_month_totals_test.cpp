// The expenses' totals kept by month behind sum_rows: over any period, after
// every kind of write, built ahead or at a read, they answer what adding the
// rows gives, to the last bit and with the groups in the same order, and
// give way to the rows where they cannot.
#include <chrono>
#include <future>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "collection_support.hpp"
#include "commands/collections.hpp"
#include "db/expense_month_totals.hpp"

using namespace kavelo;
using namespace kavelo::testing;
using nlohmann::json;

namespace {

json term(const char* column, const char* op, json value) { return {{"column", column}, {"op", op}, {"value", value}}; }

/* The periods the pages ask for, and bounds inside months, on a month's own
** key, shorter and longer than a day. */
std::vector<json> periods() {
  return {
      json::array(),
      {term("date", ">=", "2000-01-01"), term("date", "<=", "2030-12-31"), term("date", "!=", "")},
      {term("date", ">=", "2024-02-01"), term("date", "<=", "2024-02-29"), term("date", "!=", "")},
      {term("date", ">=", "2024-01-05"), term("date", "<=", "2024-03-04"), term("date", "!=", "")},
      {term("date", ">", "2024-01"), term("date", "<", "2024-03")},
      {term("date", ">=", "2024-02"), term("date", "<=", "2024-02-05T"), term("date", "!=", "2024-02-03")},
      {term("date", ">=", "2024"), term("date", "<", "2024-02-2")},
      {term("date", "!=", "2024-01")},
  };
}

class ExpenseHost : public SchemaHost {
 public:
  ExpenseHost() {
    std::mt19937 rng(11);
    for (const char* id : {"k0", "k1", "k2", "k3", "k9", "7"})
      insert("expense_categories", {{"id", id}, {"name", "فئة"}, {"created_at", "x"}});
    const char* odd_days[] = {"2024-02", "2024-2-5", "", "2024-02-05T10:00", "2024"};
    json expenses = json::array();
    for (int i = 0; i < 80; ++i) {
      char date[16];
      std::snprintf(date, sizeof date, "2024-%02d-%02d", 1 + static_cast<int>(rng() % 3), 1 + static_cast<int>(rng() % 9));
      const std::uint32_t category = rng() % 5;  // 4: none
      expenses.push_back({{"id", "e" + std::to_string(i)},
                          {"category_id", category < 4 ? json("k" + std::to_string(category)) : json(nullptr)},
                          {"amount", 1},
                          {"amount_syp", 500 * static_cast<int>(rng() % 40)},
                          {"date", i % 8 == 3 ? odd_days[(i / 8) % 5] : date},
                          {"created_at", "x"}});
    }
    ok("bulk_insert", {{"collection", "expenses"}, {"json", expenses.dump()}});
  }

  json sum(const json& where, bool by_category) {
    json query = {{"where", where}, {"sums", {"amount_syp"}}};
    if (by_category) query["group_by"] = {"category_id"};
    return ok("sum_rows", {{"collection", "expenses"}, {"query", query.dump()}});
  }

  /* Whether the kept totals answer the whole history themselves. */
  bool kept_answers() {
    auto g = db().lock();
    auto answer = kept_expense_totals(g.db(), {}, true);
    auto* groups = std::get_if<std::optional<std::vector<ExpenseGroup>>>(&answer);
    return groups && groups->has_value();
  }

  bool built() {
    return raw_value(db(), "SELECT count(*) FROM temp.sqlite_master WHERE name = 'expense_month_totals'") == "1";
  }

  /* Every period in all and by category, against the rows: a term on another column turns the kept totals away. */
  void expect_following(const std::string& step) {
    for (const json& where : periods())
      for (const bool by_category : {false, true}) {
        json from_rows = where;
        from_rows.push_back(term("id", "!=", ""));
        EXPECT_EQ(sum(where, by_category), sum(from_rows, by_category)) << step << "\n" << where.dump() << " " << by_category;
      }
  }
};

}  // namespace

TEST(ExpenseMonthTotals, FollowEveryKindOfWrite) {
  ExpenseHost host;
  host.expect_following("built at a read");
  ASSERT_TRUE(host.built());
  ASSERT_TRUE(host.kept_answers());

  struct Change {
    const char* step;
    std::string sql;
    bool kept;  // whether the kept totals can still answer after it
  };
  const Change changes[] = {
      {"an expense added before every other", "INSERT INTO expenses (rowid, id, category_id, amount, amount_syp, date,"
                                              " created_at) VALUES (-5, 'n0', 'k1', 1, 7000, '2024-02-04', 'x')", true},
      {"the first of its month and category deleted",
       "DELETE FROM expenses WHERE rowid = (SELECT min(rowid) FROM expenses WHERE category_id = 'k2')", true},
      {"the first of a category moved to another month",
       "UPDATE expenses SET date = '2024-03-08' WHERE rowid = (SELECT min(rowid) FROM expenses WHERE category_id = 'k3')", true},
      {"a category changed", "UPDATE expenses SET category_id = 'k0' WHERE id = 'e5'", true},
      {"a category taken away", "UPDATE expenses SET category_id = NULL WHERE id = 'e6'", true},
      {"an amount changed", "UPDATE expenses SET amount_syp = 123000 WHERE id = 'e7'", true},
      {"another column changed", "UPDATE expenses SET notes = 'n', amount_syp = amount_syp WHERE id = 'e8'", true},
      {"a row given a new rowid", "UPDATE expenses SET rowid = 100000 WHERE id = 'e1'", true},
      {"an expense replaced", "REPLACE INTO expenses (id, category_id, amount, amount_syp, date, created_at)"
                              " VALUES ('e2', 'k1', 1, 4000, '2024-01-02', 'x')", true},
      {"a month emptied", "DELETE FROM expenses WHERE date LIKE '2024-03%'", true},
      {"a category of another type", "UPDATE expenses SET category_id = 7 WHERE id = 'e9'", true},
      {"a day that is no text", "UPDATE expenses SET date = x'00' WHERE id = 'e10'", false},
      {"a fraction", "UPDATE expenses SET date = '2024-01-01', amount_syp = 0.5 WHERE id = 'e10'", false},
      {"a huge amount", "UPDATE expenses SET amount_syp = 9e15 WHERE id = 'e10'", false},
      {"the odd amount gone", "UPDATE expenses SET amount_syp = 1000 WHERE id = 'e10'", true},
  };
  for (const Change& c : changes) {
    ASSERT_EQ(raw_sql(host.db(), c.sql), "") << c.step;
    host.expect_following(c.step);
    EXPECT_EQ(host.kept_answers(), c.kept) << c.step;
  }

  // A restore starts a new epoch: the totals are built again from what it wrote.
  json expenses = host.all("expenses");
  expenses.erase(expenses.begin(), expenses.begin() + 20);
  Answer restored = host.call("restore_backup", {{"json", json{{"expenses", expenses}}.dump()}});
  ASSERT_TRUE(restored.ok) << restored.error;
  EXPECT_FALSE(host.built());
  host.expect_following("after a restore");
}

TEST(ExpenseMonthTotals, AreBuiltForAReadOverMostOfTheExpensesOnly) {
  ExpenseHost host;
  host.sum({term("date", ">=", "2024-02-01"), term("date", "<=", "2024-02-29")}, false);
  EXPECT_FALSE(host.built());
  host.sum(json::array(), true);
  EXPECT_TRUE(host.built());
}

TEST(ExpenseMonthTotals, PreparedAheadTheyAnswerAsTheRowsDo) {
  // Written while the build runs or not at all: the same answers either way.
  for (const bool writing : {false, true}) {
    ExpenseHost host;
    // Enough expenses for a few stretches of the build.
    ASSERT_EQ(raw_sql(host.db(),
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000)"
                      " INSERT INTO expenses (id, category_id, amount, amount_syp, date, created_at)"
                      " SELECT 'm' || i, CASE i % 5 WHEN 4 THEN NULL ELSE 'k' || (i % 5) END, 1, 100 * (i % 7),"
                      " date('2023-01-01', '+' || (i % 500) || ' days'), 'x' FROM n"),
              "");
    const CommandResult result = prepare_while_writing(host, writing, [](long i) {
      const std::string id = "'m" + std::to_string(1 + (i * 7919) % 60000) + "'";
      return i % 2 ? "UPDATE expenses SET category_id = 'k9' WHERE id = " + id
                   : "UPDATE expenses SET amount_syp = 9, date = '2024-03-01' WHERE id = " + id;
    });
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_TRUE(host.built()) << writing;
    EXPECT_EQ(raw_value(host.db(), "SELECT count(*) FROM temp.sqlite_master WHERE name = 'expense_month_gathered'"), "0");
    host.expect_following(writing ? "prepared while written" : "prepared");
    ASSERT_TRUE(host.kept_answers());
  }
}
