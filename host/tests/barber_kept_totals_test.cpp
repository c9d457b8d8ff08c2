// The barbers' statement figures kept per visit: after every kind of write
// to the visits, their lines and their debts, the statement they answer
// (its totals and any window of its rows) is what working out every line
// from the rows gives; they give way to the rows where they cannot, and a
// refused batch, a wholesale replacement and writes during their build
// leave nothing stale.
#include <chrono>
#include <cstring>
#include <future>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "collection_support.hpp"
#include "commands/barber_statement.hpp"
#include "commands/collections.hpp"
#include "db/barber_kept_totals.hpp"
#include "db/statement.hpp"

using namespace kavelo;
using namespace kavelo::testing;
using nlohmann::json;

namespace {

const char* const kBarbers[] = {"b0", "b1", "b2"};

class StatementHost : public SchemaHost {
 public:
  StatementHost() {
    std::mt19937 rng(7);
    insert("services", {{"id", "s1"}, {"name", "قص"}, {"price", 1}, {"created_at", "x"}});
    insert("customers", {{"id", "c0"}, {"name", "زبون"}, {"created_at", "x"}});
    for (const char* id : kBarbers) insert("barbers", {{"id", id}, {"name", "حلاق"}, {"created_at", "x"}});
    const char* statuses[] = {"completed", "completed", "completed", "booked", "cancelled"};
    json visits = json::array(), lines = json::array(), debts = json::array();
    for (int i = 0; i < 80; ++i) {
      char date[16];
      std::snprintf(date, sizeof date, "%d-%02d-%02d", 2023 + static_cast<int>(rng() % 2), 1 + static_cast<int>(rng() % 3),
                    1 + static_cast<int>(rng() % 9));
      const int final_amount = 1000 * static_cast<int>(rng() % 12);
      const std::string id = "a" + std::to_string(i);
      visits.push_back({{"id", id},
                        {"customer_id", "c0"},
                        {"date", date},
                        {"start_time", "10:00"},
                        {"duration_minutes", 30},
                        {"status", statuses[rng() % 5]},
                        {"final_amount", final_amount},
                        {"paid_amount_syp", rng() % 4 ? json(final_amount / (1 + static_cast<int>(rng() % 3))) : json(nullptr)},
                        {"created_at", "x"}});
      for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n)
        lines.push_back(line("l" + std::to_string(lines.size()), id, rng() % 8 ? json(kBarbers[rng() % 3]) : json(nullptr),
                             500 * (1 + static_cast<int>(rng() % 9))));
      if (rng() % 4 == 0) {
        // In dollars at a rate with a fraction on some, paid in part or whole; two barbers' shares on some.
        const bool dollars = rng() % 2;
        json shares = json::array({{{"barber_id", kBarbers[rng() % 3]}, {"amount", rng() % 2 ? 333 : 1250}}});
        if (rng() % 3 == 0) shares.push_back({{"barber_id", kBarbers[rng() % 3]}, {"amount", 125}});
        debts.push_back({{"id", "d" + std::to_string(i)},
                         {"customer_id", "c0"},
                         {"appointment_id", id},
                         {"amount", final_amount},
                         {"amount_syp", final_amount},
                         {"paid_amount", dollars ? json(rng() % 2 ? 0.37 : 1.5) : json(final_amount / (1 + static_cast<int>(rng() % 2)))},
                         {"exchange_rate", dollars ? 1300.7 : 1},
                         {"status", rng() % 2 ? "open" : "paid"},
                         {"date", date},
                         {"barber_shares", shares.dump()},
                         {"created_at", "x"}});
      }
    }
    ok("bulk_insert", {{"collection", "appointments"}, {"json", visits.dump()}});
    ok("bulk_insert", {{"collection", "appointment_services"}, {"json", lines.dump()}});
    ok("bulk_insert", {{"collection", "debts"}, {"json", debts.dump()}});
  }

  static json line(const std::string& id, const std::string& visit, const json& barber, double price) {
    return {{"id", id},       {"appointment_id", visit}, {"service_id", "s1"},          {"barber_id", barber},
            {"price_at_time", price}, {"commission_rate", 40}, {"commission_amount", price * 0.4}, {"created_at", "x"}};
  }

  /* Every barber over some periods, each with the windows a page asks for and, unless few, some it might. */
  static std::vector<json> queries(bool few) {
    const std::pair<const char*, const char*> periods[] = {
        {"2000-01-01", "2030-12-31"}, {"2023-02-01", "2024-02-05"}, {"2024-01-03", "2024-01-03"}, {"", "2023-12-31"}};
    const std::vector<std::pair<int, int>> windows =
        few ? std::vector<std::pair<int, int>>{{0, 50}, {4000, 7}}
            : std::vector<std::pair<int, int>>{{0, 50}, {0, 1}, {5, 7}, {30, 4}, {0, 0}, {1000, 5}, {3, -1}};
    std::vector<json> out;
    for (const char* barber : kBarbers)
      for (const auto& [from, to] : periods)
        for (const auto& [offset, limit] : windows) {
          json q = {{"barber_id", barber}, {"from", from}, {"to", to}, {"offset", offset}};
          if (limit >= 0) q["limit"] = limit;
          out.push_back(q);
        }
    return out;
  }

  json statement(const json& query) { return ok("barber_statement", {{"query", query.dump()}}); }

  json from_rows(const json& query) {
    auto g = db().lock();
    CommandResult r = barber_statement_from_rows(g.db(), json::parse(query.dump()));  // numbers as the reader gives them
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? json::parse(r.value().get<std::string>()) : json();
  }

  /* Whether the kept figures answer every barber's whole history themselves. */
  bool kept_answers() {
    auto g = db().lock();
    for (const char* barber : kBarbers) {
      auto answer = kept_barber_statement(g.db(), barber, "2000-01-01", "2030-12-31", 0, 10);
      auto* kept = std::get_if<std::optional<KeptStatement>>(&answer);
      if (!kept || !kept->has_value()) return false;
    }
    return true;
  }

  bool built() { return raw_value(db(), "SELECT count(*) FROM temp.sqlite_master WHERE name = 'barber_day_totals'") == "1"; }

  void expect_following(const std::string& step, bool few = false) {
    for (const json& q : queries(few)) {
      const std::string kept = statement(q).dump(), rows = from_rows(q).dump();
      EXPECT_TRUE(kept == rows) << step << "\n" << q.dump() << "\n" << kept.substr(0, 300) << "\n" << rows.substr(0, 300);
    }
  }
};

}  // namespace

TEST(BarberKeptTotals, AreBuiltForAReadOverMostOfTheVisitsOnly) {
  StatementHost host;
  host.statement({{"barber_id", "b0"}, {"from", "2024-01-01"}, {"to", "2024-01-31"}});
  EXPECT_FALSE(host.built());
  host.statement({{"barber_id", "b0"}, {"from", "2000-01-01"}, {"to", "2030-12-31"}, {"limit", 5}});
  EXPECT_TRUE(host.built());
}

TEST(BarberKeptTotals, FollowEveryKindOfWriteToVisitsLinesAndDebts) {
  StatementHost host;
  ASSERT_TRUE(kavelo::prepare_kept_totals(host.db()).ok());
  ASSERT_TRUE(host.built());
  host.expect_following("built");
  ASSERT_TRUE(host.kept_answers());

  // Each write, then every statement both ways; the kept figures still answer after each.
  const std::string writes[] = {
      "INSERT INTO appointment_services SELECT 'n1', 'a1', 's1', 'b2', 7500, 40, 3000, 'x'",
      "UPDATE appointment_services SET appointment_id = 'a2' WHERE id = 'l0'",
      "UPDATE appointment_services SET barber_id = 'b1' WHERE id = 'l1'",
      "UPDATE appointment_services SET barber_id = NULL WHERE id = 'l2'",
      "UPDATE appointment_services SET price_at_time = 12500, commission_amount = 5000 WHERE id = 'l3'",
      "DELETE FROM appointment_services WHERE id = 'l4'",
      "REPLACE INTO appointment_services SELECT 'l5', 'a3', 's1', 'b0', 5000, 40, 2000, 'x'",
      "UPDATE appointments SET date = '2024-01-03' WHERE id = 'a4'",
      "UPDATE appointments SET status = 'completed' WHERE status != 'completed' AND rowid % 3 = 0",
      "UPDATE appointments SET status = 'cancelled' WHERE id = 'a5'",
      "UPDATE appointments SET paid_amount_syp = NULL, final_amount = 4000 WHERE id = 'a6'",
      "UPDATE appointments SET final_amount = 0, paid_amount_syp = 700 WHERE id = 'a7'",
      "UPDATE appointments SET date = '' WHERE id = 'a8'",
      "UPDATE appointments SET date = CAST('2024-01-03' AS BLOB), status = 'completed' WHERE id = 'a14'",
      "DELETE FROM appointment_services WHERE appointment_id = 'a9'; DELETE FROM appointments WHERE id = 'a9'",
      "BEGIN; PRAGMA defer_foreign_keys = ON; UPDATE appointments SET id = 'a10x' WHERE id = 'a10';"
      " UPDATE appointment_services SET appointment_id = 'a10x' WHERE appointment_id = 'a10';"
      " UPDATE debts SET appointment_id = 'a10x' WHERE appointment_id = 'a10'; COMMIT",
      R"(REPLACE INTO appointments (id, customer_id, date, start_time, duration_minutes, status,
          final_amount, paid_amount_syp, created_at) VALUES ('a11', 'c0', '2024-02-10', '09:00', 30, 'completed', 3000, 2000, 'x'))",
      "UPDATE debts SET paid_amount = amount_syp, exchange_rate = 1, status = 'paid' WHERE rowid IN (SELECT min(rowid) FROM debts)",
      R"(UPDATE debts SET barber_shares = '[{"barber_id":"b0","amount":900},{"barber_id":"b1","amount":50}]'
          WHERE rowid IN (SELECT max(rowid) FROM debts))",
      "DELETE FROM debts WHERE rowid IN (SELECT min(rowid) FROM debts WHERE rowid > 1)",
      R"(INSERT INTO debts (id, customer_id, appointment_id, amount, amount_syp, paid_amount, status, date,
          barber_shares, created_at) SELECT 'dn', 'c0', id, 3000, 3000, 1000, 'open', date, '[{"barber_id":"b2","amount":777}]', 'x'
          FROM appointments WHERE status = 'completed' LIMIT 1)",
      "UPDATE debts SET appointment_id = 'a12' WHERE id = 'dn'",
  };
  for (const std::string& sql : writes) {
    ASSERT_EQ(raw_sql(host.db(), sql), "") << sql;
    host.expect_following(sql);
    EXPECT_TRUE(host.kept_answers()) << sql;
  }

  // A cell the kept sums cannot hold turns them away until it is gone: a line's price or commission, or what its
  // visit was paid (with nothing to pay, the whole of it is received). A text counts as 0, which they hold.
  const char* const cells[] = {"appointment_services.price_at_time", "appointment_services.commission_amount",
                               "appointments.paid_amount_syp"};
  const std::pair<const char*, bool> values[] = {{"0.1", false}, {"9e15", false}, {"'abc'", true}};
  ASSERT_EQ(raw_sql(host.db(), "UPDATE appointments SET final_amount = 0, status = 'completed'"
                               " WHERE id = (SELECT appointment_id FROM appointment_services WHERE id = 'l6')"), "");
  for (const char* cell : cells)
    for (const auto& [value, kept] : values) {
      const std::string table(cell, std::strchr(cell, '.')), column(std::strchr(cell, '.') + 1);
      const std::string row = table == "appointments" ? "id = (SELECT appointment_id FROM appointment_services WHERE id = 'l6')"
                                                      : "id = 'l6'";
      const std::string step = std::string(cell) + " = " + value;
      ASSERT_EQ(raw_sql(host.db(), "UPDATE " + table + " SET " + column + " = " + value + " WHERE " + row), "");
      host.expect_following(step);
      EXPECT_EQ(host.kept_answers(), kept) << step;
      ASSERT_EQ(raw_sql(host.db(), "UPDATE " + table + " SET " + column + " = 300 WHERE " + row), "");
      host.expect_following(step + " gone");
      EXPECT_TRUE(host.kept_answers()) << step << " gone";
    }
}

TEST(BarberKeptTotals, ARefusedBatchAndAWholesaleReplacementLeaveNothingStale) {
  StatementHost host;
  ASSERT_TRUE(kavelo::prepare_kept_totals(host.db()).ok());
  const json debt = host.all("debts")[0];
  // A debt paid and a line moved, then a refusal: the batch leaves no trace, stale marks included.
  const json steps = json::array({
      {{"op", "update"}, {"collection", "debts"}, {"id", debt["id"]}, {"changes", {{"paid_amount", debt["amount_syp"]}, {"exchange_rate", 1}}}},
      {{"op", "update"}, {"collection", "appointment_services"}, {"id", "l3"}, {"changes", {{"appointment_id", debt["appointment_id"]}}}},
      {{"op", "insert"}, {"collection", "debts"}, {"row", debt}},
  });
  ASSERT_FALSE(host.call("write_batch", {{"steps", steps}}).ok);
  EXPECT_EQ(raw_value(host.db(), "SELECT count(*) FROM temp.barber_day_stale"), "0");
  host.expect_following("after the refusal");

  // A restore of the same rows, every visit completed and every debt paid, drops them; the next long read builds
  // them from what was restored.
  json document = json::object();
  for (const char* collection : {"customers", "barbers", "services", "appointments", "appointment_services", "debts"})
    document[collection] = host.all(collection);
  for (json& v : document["appointments"]) v["status"] = "completed";
  for (json& d : document["debts"]) d["paid_amount"] = d["amount_syp"];
  Answer restored = host.call("restore_backup", {{"json", document.dump()}});
  ASSERT_TRUE(restored.ok) << restored.error;
  EXPECT_FALSE(host.built());
  host.expect_following("after a restore");
  ASSERT_TRUE(host.kept_answers());
}

TEST(BarberKeptTotals, PreparedWhileWrittenTheyAnswerAsTheRowsDo) {
  for (const bool writing : {false, true}) {
    StatementHost host;
    {
      // Enough visits for a few stretches of the build, each with a line of one of the barbers, in one commit.
      auto g = host.db().lock();
      ASSERT_EQ(sqlite3_exec(g.db(), "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
      Statement visit(g.db(), "INSERT INTO appointments (id, customer_id, date, start_time, duration_minutes, status,"
                              " final_amount, paid_amount_syp, created_at) VALUES ('m' || ?1, 'c0', ?2, '10:00', 30, ?3, ?4,"
                              " ?4 / 2, 'x')");
      Statement line(g.db(), "INSERT INTO appointment_services (id, appointment_id, service_id, barber_id, price_at_time,"
                             " commission_rate, commission_amount, created_at) VALUES ('ml' || ?1, 'm' || ?1, 's1', ?2, ?3, 40,"
                             " ?3 * 2 / 5, 'x')");
      for (int i = 1; i <= 50'000; ++i) {
        char date[16];
        std::snprintf(date, sizeof date, "20%02d-%02d-%02d", 20 + i % 3, 1 + i % 12, 1 + i % 28);
        sqlite3_reset(visit.get());
        sqlite3_reset(line.get());
        sqlite3_bind_int(visit.get(), 1, i);
        sqlite3_bind_text(visit.get(), 2, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(visit.get(), 3, i % 4 ? "completed" : "booked", -1, SQLITE_STATIC);
        sqlite3_bind_int(visit.get(), 4, 100 * (i % 7));
        sqlite3_bind_int(line.get(), 1, i);
        sqlite3_bind_text(line.get(), 2, kBarbers[i % 3], -1, SQLITE_STATIC);
        sqlite3_bind_int(line.get(), 3, 100 * (i % 7));
        ASSERT_EQ(visit.step(), SQLITE_DONE);
        ASSERT_EQ(line.step(), SQLITE_DONE);
      }
      ASSERT_EQ(sqlite3_exec(g.db(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Writes while it runs: debts on visits the build has read or not yet, and lines repriced.
    auto prepared = std::async(std::launch::async, [&] { return kavelo::prepare_kept_totals(host.db()); });
    for (long i = 0; writing && prepared.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready; ++i) {
      const std::string visit = "m" + std::to_string(1 + (i * 7919) % 50000);
      if (i % 2) host.insert("debts", {{"id", "dm" + std::to_string(i)}, {"customer_id", "c0"}, {"appointment_id", visit},
                                  {"amount_syp", 600}, {"paid_amount", 200}, {"date", "2020-01-01"}, {"created_at", "x"},
                                  {"barber_shares", R"([{"barber_id":"b1","amount":120}])"}});
      else ASSERT_EQ(raw_sql(host.db(), "UPDATE appointment_services SET price_at_time = 9 WHERE appointment_id = '" + visit + "'"), "");
    }
    // Without writes, each barber's whole history read while it runs: it waits for the build rather than make the
    // entries beside it, and answers what the rows give.
    std::vector<std::pair<json, std::string>> during;
    for (const char* barber : kBarbers) {
      if (writing) break;
      const json q = {{"barber_id", barber}, {"from", "2000-01-01"}, {"to", "2030-12-31"}, {"offset", 0}, {"limit", 50}};
      during.emplace_back(q, host.statement(q).dump());
    }
    const kavelo::CommandResult result = prepared.get();
    ASSERT_TRUE(result.ok()) << result.error();
    for (const auto& [q, kept] : during) EXPECT_EQ(kept, host.from_rows(q).dump()) << q.dump();
    EXPECT_TRUE(host.built()) << writing;
    host.expect_following(writing ? "prepared while written" : "prepared", true);
    ASSERT_TRUE(host.kept_answers());
    if (writing) continue;
    // Every day stale at once: a read works them out a share at a time.
    ASSERT_EQ(raw_sql(host.db(), "UPDATE appointments SET final_amount = final_amount + 100"), "");
    EXPECT_EQ(raw_value(host.db(), "SELECT (SELECT count(DISTINCT date) FROM appointments) = (SELECT count(*) FROM temp.barber_day_stale)"), "1");
    host.expect_following("every visit written", true);
    EXPECT_EQ(raw_value(host.db(), "SELECT count(*) FROM temp.barber_day_stale"), "0");
  }
}
