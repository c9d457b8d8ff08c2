// A power cut in the middle of the day's work: the command runner is killed
// with SIGKILL at a random moment of a write workload (single rows, bulk
// inserts, checkouts as their rows and the customer's update, restores),
// again and again on the same database. After every kill the file passes
// the engine's integrity check and every write that was answered before the
// kill is in it. The seed is fixed, so a failure repeats.
#include <map>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "db/statement.hpp"
#include "runner_process.hpp"

using kavelo::testing::Runner;
using kavelo::testing::TempDir;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr int kKills = 100;
constexpr const char* kStamp = "2026-03-01T10:00:00.000Z";

/* What the database must hold: ids per table, and each customer's paid total. */
struct Acknowledged {
  std::map<std::string, std::set<std::string>> ids;
  std::map<std::string, long long> paid;
};

/* One command of the workload and what it guarantees once answered. */
struct Write {
  json command;
  std::string table;
  std::vector<std::string> ids;      // rows it adds
  std::string paid_customer;         // or the customer whose total it sets
  long long paid = 0;
  std::vector<std::string> restored; // or the customers a restore leaves, and nothing else
};

json customer(const std::string& id) {
  return {{"id", id}, {"name", "زبون " + id}, {"created_at", kStamp}};
}

Write insert(const std::string& table, const json& row) {
  return {{{"cmd", "insert_row"}, {"args", {{"collection", table}, {"json", row.dump()}}}}, table, {row["id"]}};
}

class Workload {
 public:
  explicit Workload(std::uint32_t seed) : random_(seed) {}

  /* The next few commands: one row, a bulk insert, a checkout or a restore. */
  std::vector<Write> next(const Acknowledged& done) {
    const std::string n = std::to_string(serial_++);
    const auto& customers = done.ids.count("customers") ? done.ids.at("customers") : std::set<std::string>{};
    switch (pick(0, 9)) {
      case 0:
      case 1:
      case 2:
        return {insert("customers", customer("c" + n))};
      case 3:
      case 4: {
        json rows = json::array();
        Write w{{}, "customers"};
        for (int i = 0; i < 40; ++i) {
          w.ids.push_back("b" + n + "-" + std::to_string(i));
          rows.push_back(customer(w.ids.back()));
        }
        w.command = {{"cmd", "bulk_insert"}, {"args", {{"collection", "customers"}, {"json", rows.dump()}}}};
        return {w};
      }
      case 5:
      case 6:
      case 7: {
        if (customers.empty()) return {insert("customers", customer("c" + n))};
        auto it = customers.begin();
        std::advance(it, pick(0, int(customers.size()) - 1));
        const std::string who = *it, visit = "a" + n;
        const long long total = pick(1, 1000) * 1000;
        Write paid{{{"cmd", "update_row"},
                    {"args", {{"collection", "customers"}, {"id", who}, {"json", json{{"total_paid", total}}.dump()}}}},
                   "", {}, who, total};
        return {insert("appointments", {{"id", visit}, {"customer_id", who}, {"date", "2026-03-01"},
                                        {"start_time", "10:00"}, {"duration_minutes", 30}, {"status", "completed"},
                                        {"created_at", kStamp}}),
                insert("payments", {{"id", "p" + n}, {"appointment_id", visit}, {"amount", total},
                                    {"amount_syp", total}, {"created_at", kStamp}}),
                paid};
      }
      default: {
        json rows = json::array();
        Write w;
        for (int i = 0; i < 300; ++i) {
          w.restored.push_back("r" + n + "-" + std::to_string(i));
          rows.push_back(customer(w.restored.back()));
        }
        w.command = {{"cmd", "restore_backup"}, {"args", {{"json", json{{"customers", rows}}.dump()}}}};
        return {w};
      }
    }
  }

  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

 private:
  std::mt19937 random_;
  int serial_ = 0;
};

void apply(Acknowledged& done, const Write& w) {
  if (!w.restored.empty()) {
    done = Acknowledged{};
    done.ids["customers"].insert(w.restored.begin(), w.restored.end());
    return;
  }
  if (!w.paid_customer.empty()) done.paid[w.paid_customer] = w.paid;
  done.ids[w.table].insert(w.ids.begin(), w.ids.end());
}

class Check {
 public:
  explicit Check(const fs::path& file) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    db_ = kavelo::Connection(raw);
  }
  std::string integrity() {
    kavelo::Statement st(db_.get(), "PRAGMA integrity_check");
    return st.prepared() && st.step() == SQLITE_ROW ? st.text(0) : "no answer: " + st.error();
  }
  bool has(const std::string& table, const std::string& id) {
    kavelo::Statement st(db_.get(), "SELECT 1 FROM " + table + " WHERE id = ?1");
    return st.prepared() && st.bind_text(1, id) == SQLITE_OK && st.step() == SQLITE_ROW;
  }
  std::optional<long long> paid(const std::string& id) {
    kavelo::Statement st(db_.get(), "SELECT total_paid FROM customers WHERE id = ?1");
    if (!st.prepared() || st.bind_text(1, id) != SQLITE_OK || st.step() != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int64(st.get(), 0);
  }

 private:
  kavelo::Connection db_;
};

}  // namespace

TEST(Kill, NoAnsweredWriteIsLostAndTheFileStaysWhole) {
  signal(SIGPIPE, SIG_IGN);  // writing to a runner that was just killed
  TempDir home;
  const fs::path file = home / "com.tarnwick.kavelo-pro" / "kavelo_pro.db";
  Workload work(20261216);
  Acknowledged done;
  int answered = 0, cut_mid_command = 0;

  for (int round = 0; round < kKills; ++round) {
    std::optional<Write> in_flight;
    {
      Runner runner(home);
      // The clock starts once the runner is up, so the kill falls inside the workload.
      bool alive = runner.try_send({{"id", 0}, {"cmd", "init_db"}, {"args", json::object()}}) &&
                   runner.receive().contains("ok");
      ASSERT_TRUE(alive) << "the runner did not start, kill " << round;
      std::thread killer([&runner, delay = work.pick(2, 80)] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        runner.kill_now();
      });
      for (int id = 1; alive;) {
        for (const Write& w : work.next(done)) {
          json line = w.command;
          line["id"] = id++;
          in_flight = w;
          json answer = runner.try_send(line) ? runner.receive() : json();
          if (answer.is_null()) {
            alive = false;
            break;
          }
          ASSERT_TRUE(answer.contains("ok")) << line.dump().substr(0, 200) << " -> " << answer.dump();
          apply(done, w);
          in_flight.reset();
          ++answered;
        }
      }
      killer.join();
    }
    if (in_flight) ++cut_mid_command;

    Check check(file);
    ASSERT_EQ(check.integrity(), "ok") << "after kill " << round;
    // A restore cut off may have landed whole: then it, not the earlier writes, is what must be there.
    if (in_flight && !in_flight->restored.empty() && check.has("customers", in_flight->restored.front())) {
      apply(done, *in_flight);
      in_flight.reset();
    }
    for (const auto& [table, ids] : done.ids)
      for (const std::string& id : ids) ASSERT_TRUE(check.has(table, id)) << table << " " << id << ", kill " << round;
    for (const auto& [id, total] : done.paid) {
      auto stored = check.paid(id);
      const bool cut_update = in_flight && in_flight->paid_customer == id && stored == in_flight->paid;
      ASSERT_TRUE(stored == total || cut_update) << "total_paid of " << id << ", kill " << round;
    }
    if (in_flight && !in_flight->paid_customer.empty() && check.paid(in_flight->paid_customer) == in_flight->paid)
      done.paid[in_flight->paid_customer] = in_flight->paid;
  }
  EXPECT_GT(answered, kKills) << "the workload got going between the kills";
  EXPECT_GT(cut_mid_command, kKills * 3 / 4) << "most kills fell while a command was open";
}
