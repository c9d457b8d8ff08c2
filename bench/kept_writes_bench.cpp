/*
** kept_writes_bench: what the totals kept beside the rows cost the writes,
** on five busy years, in one run. The same checkouts' batches (a payment,
** the visit completed, its two lines' commissions, the customer's figures,
** a cash row, an activity entry) are written on one copy of the database
** that never builds the kept totals and on another that built them ahead
** (prepare_kept_totals), each in the process's CPU time, the two copies
** taking turns a stretch of checkouts at a time; the ratio printed is the
** median of the stretches' ratios. Then the kept reads (the
** cash box's balance, the barbers' and the customers' all-time summaries,
** the ranking) on the second copy as the writes left it, best of several
** rounds.
**
**   bench/kept_writes.sh [DIR]    DIR as for history.sh; KAVELO_BENCH_WRITES=n
**                                 checkouts (1000 unless told)
*/
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "bench_host.hpp"
#include "dataset.hpp"
#include "commands/collections.hpp"
#include "lib/data_paths.hpp"

using namespace kavelo;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr int kStretch = 50;
constexpr int kReadRounds = 5;
constexpr const char* kDay = "2024-12-30";

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/* A copy of the database in a folder of its own, with the visits to check out. */
fs::path copy_with_visits(const fs::path& source, const fs::path& folder, int visits) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(source, folder / kDatabaseFileName);
  bench::BenchHost host(folder / kDatabaseFileName);
  host.call("init_db", json::object());
  const std::string n = std::to_string(visits);
  auto g = host.db().lock();
  const std::string sql =
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + n +
      "), c AS (SELECT id, row_number() OVER (ORDER BY rowid) - 1 AS k, count(*) OVER () AS total FROM customers),"
      " b AS (SELECT id, row_number() OVER (ORDER BY rowid) - 1 AS k, count(*) OVER () AS total FROM barbers)"
      " INSERT INTO appointments (id, customer_id, barber_id, date, start_time, duration_minutes, status, created_at)"
      " SELECT 'bw-' || i, c.id, b.id, '" + std::string(kDay) + "', '10:00', 45, 'in_progress', 'x'"
      " FROM n JOIN c ON c.k = (i * 37) % c.total JOIN b ON b.k = i % b.total;"
      "INSERT INTO appointment_services (id, appointment_id, service_id, barber_id, price_at_time, commission_rate,"
      " commission_amount, created_at)"
      " SELECT a.id || '-' || k.k, a.id, (SELECT id FROM services ORDER BY rowid LIMIT 1), a.barber_id, 5000, 40, 2000, 'x'"
      " FROM appointments AS a, (SELECT 0 AS k UNION ALL SELECT 1) AS k WHERE a.id LIKE 'bw-%'";
  if (sqlite3_exec(g.db(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "visits: %s\n", sqlite3_errmsg(g.db()));
    std::exit(1);
  }
  return folder / kDatabaseFileName;
}

/* The batch of checkout i, as the store sends it for a visit paid in full in cash. */
json checkout_steps(bench::BenchHost& host, int i) {
  const std::string visit = "bw-" + std::to_string(i);
  const std::string customer = json::parse(host.call("get_by_id", {{"collection", "appointments"}, {"id", visit}}))
                                   .at("customer_id");
  const auto update = [](const char* collection, const std::string& id, json changes) {
    return json{{"op", "update"}, {"collection", collection}, {"id", id}, {"changes", std::move(changes)}};
  };
  const auto insert = [](const char* collection, json row) {
    return json{{"op", "insert"}, {"collection", collection}, {"row", std::move(row)}};
  };
  json counted = update("customers", customer, {{"last_visit", kDay}});
  counted["increments"] = {{"visit_count", 1}, {"total_paid", 10000}};
  return json::array({
      insert("payments", {{"id", visit + "-pay"}, {"appointment_id", visit}, {"amount", 10000}, {"amount_syp", 10000},
                          {"method", "cash"}, {"created_at", "x"}}),
      update("appointments", visit, {{"status", "completed"}, {"total_amount", 10000}, {"discount", 0},
                                     {"final_amount", 10000}, {"paid_amount_syp", 10000}}),
      update("appointment_services", visit + "-0", {{"commission_amount", 2001}}),
      update("appointment_services", visit + "-1", {{"commission_amount", 2001}}),
      counted,
      insert("cash_transactions", {{"id", visit + "-cash"}, {"type", "service_revenue"}, {"direction", "in"},
                                   {"amount", 10000}, {"amount_syp", 10000}, {"date", kDay}, {"ref_type", "appointment"},
                                   {"ref_id", visit}, {"created_at", "x"}}),
      insert("activity_log", {{"id", visit + "-log"}, {"action", "complete"}, {"entity_type", "appointment"},
                              {"entity_id", visit}, {"details", "x"}, {"created_at", "x"}}),
  });
}

/* Writes checkouts [from, to) and gives their CPU seconds (the batches are made untimed). */
double write_checkouts(bench::BenchHost& host, int from, int to) {
  double spent = 0;
  for (int i = from; i < to; ++i) {
    json steps = checkout_steps(host, i);
    const double start = cpu_seconds();
    host.call("write_batch", {{"steps", std::move(steps)}});
    spent += cpu_seconds() - start;
  }
  return spent;
}

/* The kept reads the pages make over the whole history. */
void kept_reads(bench::BenchHost& host) {
  const json where = json::array({{{"column", "visit.status"}, {"op", "="}, {"value", "completed"}}});
  host.call("cash_totals", {{"before", nullptr}});
  host.call("sum_visits", {{"query", json({{"of", "lines"}, {"where", where}, {"group_by", {"line.barber_id"}},
                                           {"sums", {"line.price_at_time", "line.commission_amount"}},
                                           {"distinct", {"visit.date"}}})
                                         .dump()}});
  host.call("sum_visits", {{"query", json({{"of", "visits"}, {"where", where}, {"group_by", {"visit.customer_id"}},
                                           {"sums", json::array({json::array({"visit.paid_amount_syp", "visit.final_amount"})})}})
                                         .dump()}});
  host.call("rank_customers", {{"query", json({{"where", where}, {"limit", 50}}).dump()}});
}

}  // namespace

int main(int argc, char** argv) {
  bench::keep_freed_memory();
  const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::path("build/bench/history-datasets");
  const int checkouts = std::atoi(std::getenv("KAVELO_BENCH_WRITES") ? std::getenv("KAVELO_BENCH_WRITES") : "1000");
  if (checkouts <= 0) {
    std::fprintf(stderr, "KAVELO_BENCH_WRITES: expected a number of checkouts above 0\n");
    return 2;
  }
  fs::create_directories(dir);
  const fs::path five = bench::made_busy_years(dir / "five", 5);
  const fs::path work = fs::temp_directory_path() / ("kavelo-kept-writes-" + std::to_string(::getpid()));

  {
    bench::BenchHost plain(copy_with_visits(five, work / "plain", checkouts));
    bench::BenchHost kept(copy_with_visits(five, work / "kept", checkouts));
    const double prepare = bench::seconds([&] {
      if (!prepare_kept_totals(kept.db()).ok()) std::exit(1);
    });
    kept_reads(kept);  // every kept table there, as after a visit to the summaries

    // The machine's other work falls on both copies of a stretch alike: on
    // a busy machine the median of the stretches' ratios is steadier than
    // the ratio of the sums.
    double plain_s = 0, kept_s = 0;
    std::vector<double> ratios;
    for (int from = 0; from < checkouts; from += kStretch) {
      const int to = std::min(checkouts, from + kStretch);
      const double p = write_checkouts(plain, from, to), k = write_checkouts(kept, from, to);
      plain_s += p;
      kept_s += k;
      ratios.push_back(k / p);
    }
    std::sort(ratios.begin(), ratios.end());
    double best_read = 1e9;
    for (int r = 0; r < kReadRounds; ++r) best_read = std::min(best_read, bench::seconds([&] { kept_reads(kept); }));

    std::printf("kept totals built ahead in %.0f ms\n", prepare * 1e3);
    std::printf("%d checkouts' batches, CPU: %.3f s without the kept totals, %.3f s with them (%.3f ms more each);"
                " with / without, median of stretches of %d: x %.2f\n",
                checkouts, plain_s, kept_s, (kept_s - plain_s) / checkouts * 1e3, kStretch, ratios[ratios.size() / 2]);
    std::printf("the kept reads after them (cash, lines by barber, visits by customer, ranking): %.2f ms\n", best_read * 1e3);
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  return 0;
}
