// Another connection writing to the same database file (a second program on
// the data folder, the sqlite3 library): whatever this connection keeps beside
// the rows answers as the rows do afterwards, and the change journal sends
// its reader back to a whole read. Its own writes keep what it holds.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "collection_support.hpp"
#include "lib/data_paths.hpp"

using namespace kavelo;
using namespace kavelo::testing;
using nlohmann::json;

namespace {

// Builds one condition of a query's "where" list: a column, an operator and the value to compare
// with.
json term(const char* column, const char* op, json value) { return {{"column", column}, {"op", op}, {"value", value}}; }

// The tables kept_built() looks for. They are TEMP tables, so they belong to one connection, and a
// second host on the same folder starts without them.
const char* const kKeptTables[] = {"cash_day_totals", "cash_direction_totals", "visit_customer_totals", "line_day_totals"};

class WatchedHost : public SchemaHost {
 public:
  using SchemaHost::SchemaHost;

  // Writes six visits, each with one service line and one cash row. The ids and amounts matter to
  // kChanges, which names a1, a6, l2, l3, k2, k5, c1 and c2 directly.
  void fill() {
    insert("services", {{"id", "s1"}, {"name", "قص"}, {"price", 5000}, {"created_at", "x"}});
    for (const char* id : {"b1", "b2"}) insert("barbers", {{"id", id}, {"name", "حلاق"}, {"created_at", "x"}});
    for (const char* id : {"c1", "c2", "c3"}) insert("customers", {{"id", id}, {"name", "زبون"}, {"created_at", "x"}});
    // 1 + i % 3 gives visits 1 to 6 the customers c2, c3, c1, c2, c3, c1, so c1, deleted by a
    // later change, owns a3 and a6.
    for (int i = 1; i <= 6; ++i) {
      const std::string n = std::to_string(i), date = "2024-01-0" + n;
      insert("appointments", {{"id", "a" + n}, {"customer_id", "c" + std::to_string(1 + i % 3)}, {"date", date},
                              {"start_time", "10:00"}, {"duration_minutes", 30},
                              {"status", i == 6 ? "booked" : "completed"}, {"final_amount", 1000 * i},
                              {"paid_amount_syp", 1000 * i}, {"created_at", "x"}});
      // Odd lines go to b1 and even ones to b2, so the change that gives l2 to b1 moves an amount
      // between two groups.
      insert("appointment_services", {{"id", "l" + n}, {"appointment_id", "a" + n}, {"service_id", "s1"},
                                      {"barber_id", i % 2 ? "b1" : "b2"}, {"price_at_time", 1000 * i},
                                      {"commission_rate", 40}, {"commission_amount", 400 * i}, {"created_at", "x"}});
      // k4 is the one row going out, which gives both directions of the cash totals something to
      // hold.
      insert("cash_transactions", {{"id", "k" + n}, {"type", "service_revenue"}, {"direction", i == 4 ? "out" : "in"},
                                   {"amount", 1000 * i}, {"amount_syp", 1000 * i}, {"date", date}, {"created_at", "x"}});
    }
  }

  /* Every answer the kept state gives: the cash box's, the visits' summaries
  ** over all time and the customers' ranking. */
  json kept_answers() {
    // Leaves out a6, which is booked after fill(). The line prices then add up to 15000 (1000 to
    // 5000), to 22000 once n1 brings its 7000, and to 28000 once a6 is checked out.
    const json all_time = {term("visit.status", "=", "completed")};
    // The arrays are spelled out because nlohmann's braces would turn a list holding a pair of
    // strings into an object with the first string as its key.
    const json revenue = json::array({json::array({"visit.paid_amount_syp", "visit.final_amount"})});
    const auto visits = [&](const json& query) { return ok("sum_visits", {{"query", query.dump()}}); };
    return {
        {"cash", ok("cash_totals", {{"before", nullptr}})},
        {"cash before a day", ok("cash_totals", {{"before", "2024-01-04"}})},
        {"lines by barber", visits({{"of", "lines"}, {"where", all_time}, {"group_by", {"line.barber_id"}},
                                    {"sums", {"line.price_at_time", "line.commission_amount"}}, {"distinct", {"visit.date"}}})},
        {"lines", visits({{"of", "lines"}, {"where", all_time}, {"sums", {"line.price_at_time"}}})},
        {"visits by customer", visits({{"of", "visits"}, {"where", all_time}, {"group_by", {"visit.customer_id"}}, {"sums", revenue}})},
        {"visits", visits({{"of", "visits"}, {"where", all_time}, {"sums", revenue}})},
        {"ranking", ok("rank_customers", {{"query", json({{"where", all_time}}).dump()}})},
    };
  }

  // Looks in the TEMP schema of this host's own connection and builds nothing itself, so it can be
  // asked before and after a write without changing the outcome.
  bool kept_built() {
    for (const char* table : kKeptTables)
      if (raw_value(db(), std::string("SELECT count(*) FROM temp.sqlite_master WHERE name = '") + table + "'") != "1")
        return false;
    return true;
  }

  // Where the change journal stands now. An empty list of collections is enough, since the answer
  // carries epoch and seq beside the rows.
  json position() {
    const json answer = ok("read_collections", {{"collections", "[]"}});
    return {{"epoch", answer.at("epoch")}, {"seq", answer.at("seq")}};
  }

  json since(const json& at) { return ok("changes_since", {{"epoch", at.at("epoch")}, {"seq", at.at("seq")}}); }
};

/* The writes of another connection, each of them on its own. */
const struct {
  const char* step;
  // One or more statements, run in order. The changes pile up on one database, so a later one
  // meets the rows as the earlier ones left them.
  const char* sql;
} kChanges[] = {
    {"a visit inserted with its line and cash row",
     "INSERT INTO appointments (id, customer_id, date, start_time, duration_minutes, status, final_amount, paid_amount_syp,"
     " created_at) VALUES ('n1', 'c3', '2024-01-02', '11:00', 30, 'completed', 7000, 7000, 'x');"
     "INSERT INTO appointment_services (id, appointment_id, service_id, barber_id, price_at_time, commission_rate,"
     " commission_amount, created_at) VALUES ('nl1', 'n1', 's1', 'b2', 7000, 40, 2800, 'x');"
     "INSERT INTO cash_transactions (id, type, direction, amount, amount_syp, date, created_at)"
     " VALUES ('nk1', 'service_revenue', 'in', 7000, 7000, '2024-01-02', 'x')"},
    {"a visit checked out", "UPDATE appointments SET status = 'completed' WHERE id = 'a6'"},
    {"what a visit brought in changed", "UPDATE appointments SET paid_amount_syp = 250 WHERE id = 'a1'"},
    {"a line's barber and price changed", "UPDATE appointment_services SET barber_id = 'b1', price_at_time = 90 WHERE id = 'l2'"},
    {"a cash row's amount and day changed", "UPDATE cash_transactions SET amount_syp = 12345, date = '2024-01-09' WHERE id = 'k2'"},
    {"a customer renamed", "UPDATE customers SET name = 'سامر' WHERE id = 'c2'"},
    {"a line deleted", "DELETE FROM appointment_services WHERE id = 'l3'"},
    {"a cash row deleted", "DELETE FROM cash_transactions WHERE id = 'k5'"},
    {"a customer deleted with his visits",
     "DELETE FROM appointment_services WHERE appointment_id IN (SELECT id FROM appointments WHERE customer_id = 'c1');"
     "DELETE FROM appointments WHERE customer_id = 'c1'; DELETE FROM customers WHERE id = 'c1'"},
    {"a customer added", "INSERT INTO customers (id, name, created_at) VALUES ('c9', 'جديد', 'x')"},
};

/* Writes through a plain connection of the sqlite3 library, as the sqlite3 tool does. */
std::string write_directly(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* raw = nullptr;
  // Without SQLITE_OPEN_CREATE a wrong path is an error, not a new empty database.
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  // Wrapped before rc is looked at, because sqlite3_open_v2 usually hands back a handle even when
  // it fails, and that handle has to be closed too.
  Connection tool(raw);
  if (rc != SQLITE_OK) return sqlite3_errstr(rc);
  char* err = nullptr;
  sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &err);
  // err stays null when all statements succeed, which gives the empty string the test expects. The
  // text is copied before SQLite's buffer is freed.
  std::string out = err ? err : "";
  sqlite3_free(err);
  return out;
}

}  // namespace

TEST(OtherWriters, WhatIsKeptFollowsTheirWritesAndTheJournalAsksForAReload) {
  using Writer = std::function<std::string(WatchedHost&, const std::string&)>;
  const struct {
    const char* name;
    Writer write;
  } writers[] = {
      {"a second program", [](WatchedHost& first, const std::string& sql) {
         // Opened for this one write and closed on return, so each change comes from a new
         // connection.
         WatchedHost second(first.dir().path());
         return raw_sql(second.db(), sql);
       }},
      {"the sqlite3 library", [](WatchedHost& first, const std::string& sql) {
         return write_directly(first.dir() / kDatabaseFileName, sql);
       }},
  };
  for (const auto& writer : writers) {
    // A new database for each writer, since kChanges inserts fixed ids such as n1 and could not
    // run twice on the same rows.
    WatchedHost host;
    host.fill();
    // Asked for its side effect: answering fills the kept tables, which the first round requires.
    host.kept_answers();
    for (const auto& change : kChanges) {
      // Without tables built before the write, the answers would be computed afresh and prove
      // nothing about stale ones. In later rounds the previous kept_answers() call has filled
      // them.
      ASSERT_TRUE(host.kept_built()) << writer.name << ": " << change.step;
      // Taken before the write, so that the journal is asked about a span containing it.
      const json before = host.position();
      ASSERT_EQ(writer.write(host, change.sql), "") << writer.name << ": " << change.step;
      const json answers = host.kept_answers();
      WatchedHost fresh(host.dir().path());  // built from the rows as they now stand
      EXPECT_EQ(answers, fresh.kept_answers()) << writer.name << ": " << change.step;
      // value() falls back to false when the answer has no "reload" key, so a plain list of
      // changes fails here.
      EXPECT_EQ(host.since(before).value("reload", false), true) << writer.name << ": " << change.step;
    }
  }
}

TEST(OtherWriters, OwnWritesKeepWhatIsKeptAndTheJournalFollowsThem) {
  WatchedHost host;
  host.fill();
  const json expected_cash = host.ok("cash_totals", {{"before", nullptr}});
  host.kept_answers();
  ASSERT_TRUE(host.kept_built());
  // A connection that only reads leaves nothing to follow.
  {
    // The scope closes this reader before the host writes. Its own kept tables go with its
    // connection.
    WatchedHost reader(host.dir().path());
    EXPECT_EQ(reader.ok("cash_totals", {{"before", nullptr}}), expected_cash);
  }
  const json before = host.position();
  // One step renames a customer and one deletes a cash row of 1000 coming in, so the cash totals
  // must change as well as the journal.
  const json steps = json::array({{{"op", "update"}, {"collection", "customers"}, {"id", "c1"}, {"changes", {{"name", "سامر"}}}},
                                  {{"op", "delete"}, {"collection", "cash_transactions"}, {"id", "k1"}}});
  host.ok("write_batch", {{"steps", steps}});
  // Checked before any kept answer is asked again, since asking could rebuild the tables and hide
  // that the write had dropped them.
  EXPECT_TRUE(host.kept_built());
  const json answer = host.since(before);
  EXPECT_FALSE(answer.contains("reload"));
  // One entry for each of the two steps.
  EXPECT_EQ(answer.at("changes").size(), 2u);
  WatchedHost fresh(host.dir().path());
  // Surviving tables are not enough: they must also have taken in the removal of k1, as a host
  // building them from the rows does.
  EXPECT_EQ(host.kept_answers(), fresh.kept_answers());
}
