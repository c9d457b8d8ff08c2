/*
** collections_bench: get_all, query_rows, insert_row and bulk_insert
** through the dispatcher, each against its floor: the same statements run
** directly through SQLite's C API, reads also writing the same JSON text
** (checked byte for byte) with a plain hand-written writer. Prints the
** ratio command / floor for each; the goal is at most 1.5.
**
** Each workload runs several times, alternating with its floor, and the
** best time of each side counts. The writes use the connection's own
** settings (write-ahead log, one commit per statement) on both sides.
*/
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench_host.hpp"
#include "dataset.hpp"
#include "db/schema.hpp"
#include "db/statement.hpp"
#include "lib/dispatcher.hpp"

using namespace kavelo;
using nlohmann::json;

namespace {

constexpr int kRounds = 5;

void compare(const char* name, const std::function<void()>& command, const std::function<void()>& floor,
             const std::function<void()>& between = [] {}) {
  bench::Timing t = bench::best_of(kRounds, command, floor, between);
  std::printf("%-12s command %8.2f ms   floor %8.2f ms   ratio %.2fx\n", name, t.command * 1e3, t.floor * 1e3,
              t.command / t.floor);
}

json payment_row(std::size_t i) {
  return {{"id", bench::dataset_id("bench-pay", i)},
          {"appointment_id", bench::dataset_id("apt", i)},
          {"amount", 25000 + static_cast<int>(i % 7) * 5000},
          {"currency", "SYP"},
          {"exchange_rate", 1},
          {"amount_syp", 25000.5},
          {"method", "cash"},
          {"received_by", "u-cashier"},
          {"notes", i % 3 ? json(nullptr) : json("دفعة مقدمة")},
          {"created_at", "2025-01-01T10:00:00.000Z"}};
}

/* The floor of a write: the same INSERT, built from the row's own keys and
** bound straight from its values. */
void floor_insert(sqlite3* db, const char* verb, const json& row) {
  std::string cols, marks;
  int n = 0;
  for (auto& [k, v] : row.items()) {
    cols += (n ? ", \"" : "\"") + k + "\"";
    marks += (n ? ", ?" : "?") + std::to_string(n + 1);
    ++n;
  }
  std::string sql = std::string(verb) + " INTO payments (" + cols + ") VALUES (" + marks + ")";
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  int i = 0;
  for (auto& [k, v] : row.items()) {
    ++i;
    if (v.is_string()) {
      const auto& s = v.get_ref<const std::string&>();
      sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    } else if (v.is_number_integer()) {
      sqlite3_bind_int64(st, i, v.get<std::int64_t>());
    } else if (v.is_number_float()) {
      sqlite3_bind_double(st, i, v.get<double>());
    } else {
      sqlite3_bind_null(st, i);
    }
  }
  if (sqlite3_step(st) != SQLITE_DONE) {
    std::fprintf(stderr, "floor insert failed: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
  sqlite3_finalize(st);
}

}  // namespace

int main() {
  bench::keep_freed_memory();
  auto dir = std::filesystem::temp_directory_path() / ("kavelo-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    bench::BenchHost host(dir / "bench.db");
    host.call("init_db", json::object());
    std::string error;
    const bench::DatasetSize size;
    auto t = bench::seconds([&] {
      if (!bench::generate_busy_years(host.db(), &error, size)) {
        std::fprintf(stderr, "dataset: %s\n", error.c_str());
        std::exit(1);
      }
    });
    std::printf("dataset: five busy years generated in %.1f s\n", t);

    // get_all: every appointment.
    std::string via_command, via_floor;
    compare(
        "get_all",
        [&] { via_command = host.call("get_all", {{"collection", "appointments"}}); },
        [&] {
          auto g = host.db().lock();
          sqlite3_stmt* st = nullptr;
          sqlite3_prepare_v2(g.db(), "SELECT * FROM appointments", -1, &st, nullptr);
          via_floor = bench::floor_rows(st);
          sqlite3_finalize(st);
        });
    if (via_command != via_floor) std::fprintf(stderr, "get_all: the texts differ\n"), std::exit(1);

    // query_rows: the appointments of each day of one year.
    std::vector<std::string> filters, dates;
    for (std::size_t d = 0; d < 365; ++d) {
      dates.push_back(bench::dataset_date(d * 5, size.first_day()));
      filters.push_back(json{{"date", dates.back()}}.dump());
    }
    std::size_t command_bytes = 0, floor_bytes = 0;
    compare(
        "query_rows",
        [&] {
          command_bytes = 0;
          for (const auto& f : filters)
            command_bytes += host.call("query_rows", {{"collection", "appointments"}, {"filter", f}}).size();
        },
        [&] {
          floor_bytes = 0;
          for (const auto& d : dates) {
            auto g = host.db().lock();
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(g.db(), "SELECT * FROM appointments WHERE \"date\" = ?1", -1, &st, nullptr);
            sqlite3_bind_text(st, 1, d.data(), static_cast<int>(d.size()), SQLITE_STATIC);
            floor_bytes += bench::floor_rows(st).size();
            sqlite3_finalize(st);
          }
        });
    if (command_bytes != floor_bytes) std::fprintf(stderr, "query_rows: the texts differ\n"), std::exit(1);

    // insert_row and bulk_insert: 1,000 payments, one commit per row.
    constexpr std::size_t kRows = 1'000;
    std::vector<json> rows;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < kRows; ++i) {
      rows.push_back(payment_row(i));
      texts.push_back(rows.back().dump());
    }
    std::string bulk = json(rows).dump();
    auto remove_rows = [&] {
      auto g = host.db().lock();
      sqlite3_exec(g.db(), "DELETE FROM payments WHERE id LIKE 'bench-pay-%'", nullptr, nullptr, nullptr);
    };
    compare(
        "insert_row",
        [&] {
          for (const auto& t : texts) host.call("insert_row", {{"collection", "payments"}, {"json", t}});
        },
        [&] {
          for (const auto& r : rows) {
            auto g = host.db().lock();
            floor_insert(g.db(), "INSERT", r);
          }
        },
        remove_rows);
    compare(
        "bulk_insert", [&] { host.call("bulk_insert", {{"collection", "payments"}, {"json", bulk}}); },
        [&] {
          auto g = host.db().lock();
          for (const auto& r : rows) floor_insert(g.db(), "INSERT OR IGNORE", r);
        },
        remove_rows);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
