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
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "dataset.hpp"
#include "db/schema.hpp"
#include "db/statement.hpp"
#include "lib/dispatcher.hpp"

using namespace kavelo;
using nlohmann::json;

namespace {

constexpr int kRounds = 5;

class Host {
 public:
  explicit Host(const std::filesystem::path& file) {
    db_ = std::shared_ptr<DbState>(std::move(std::get<0>(open_database(file))));
    state_.manage(db_);
  }
  /* The answer text of a command that must succeed. */
  std::string call(const std::string& name, json args) {
    std::string out;
    bool ok = false;
    Responder r([&](const CommandResult& res) {
      ok = res.ok();
      out = ok ? (res.value().is_string() ? res.value().get<std::string>() : "") : res.error();
    });
    dispatch_command(command_table(), state_, CommandRequest{name, std::move(args), nullptr, r});
    if (!ok) {
      std::fprintf(stderr, "%s failed: %s\n", name.c_str(), out.c_str());
      std::exit(1);
    }
    return out;
  }
  DbState& db() { return *db_; }

 private:
  std::shared_ptr<DbState> db_;
  SharedState state_;
};

/* The floor's JSON writer: keys sorted once per statement, values written
** straight into the text. */
void write_string(std::string& out, const char* s, int n) {
  out += '"';
  int run = 0;  // start of the bytes not yet copied
  for (int i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s + run, static_cast<std::size_t>(i - run));
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default: {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        out += buf;
      }
    }
  }
  out.append(s + run, static_cast<std::size_t>(n - run));
  out += '"';
}

std::string floor_rows(sqlite3_stmt* st) {
  int n = sqlite3_column_count(st);
  std::vector<std::pair<std::string, int>> cols;
  for (int i = 0; i < n; ++i) cols.emplace_back(sqlite3_column_name(st, i), i);
  std::sort(cols.begin(), cols.end());
  std::vector<std::string> prefix;
  for (auto& [name, i] : cols) {
    std::string p = prefix.empty() ? "{" : ",";
    write_string(p, name.data(), static_cast<int>(name.size()));
    prefix.push_back(p + ":");
  }
  std::string out = "[";
  bool first = true;
  while (sqlite3_step(st) == SQLITE_ROW) {
    if (!first) out += ',';
    first = false;
    for (std::size_t k = 0; k < cols.size(); ++k) {
      out += prefix[k];
      int i = cols[k].second;
      char buf[64];
      switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
          out.append(buf, std::to_chars(buf, buf + sizeof buf, sqlite3_column_int64(st, i)).ptr);
          break;
        case SQLITE_FLOAT:
          out.append(buf, nlohmann::detail::to_chars(buf, buf + sizeof buf, sqlite3_column_double(st, i)));
          break;
        case SQLITE_TEXT:
          write_string(out, reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
          break;
        default: out += "null";
      }
    }
    out += '}';
  }
  return out + "]";
}

double seconds(const std::function<void()>& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

/* Best of kRounds for each side, alternating; `between` runs untimed. */
void compare(const char* name, const std::function<void()>& command, const std::function<void()>& floor,
             const std::function<void()>& between = [] {}) {
  double best_c = 1e9, best_f = 1e9;
  for (int r = 0; r < kRounds; ++r) {
    best_c = std::min(best_c, seconds(command));
    between();
    best_f = std::min(best_f, seconds(floor));
    between();
  }
  std::printf("%-12s command %8.2f ms   floor %8.2f ms   ratio %.2fx\n", name, best_c * 1e3, best_f * 1e3,
              best_c / best_f);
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
  // Keep freed memory in the process: otherwise every multi-megabyte answer
  // is paid for in fresh pages, on both sides alike, and the page faults
  // hide the work being compared.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  auto dir = std::filesystem::temp_directory_path() / ("kavelo-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    Host host(dir / "bench.db");
    host.call("init_db", json::object());
    std::string error;
    auto t = seconds([&] {
      if (!bench::generate_five_busy_years(host.db(), &error)) {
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
          via_floor = floor_rows(st);
          sqlite3_finalize(st);
        });
    if (via_command != via_floor) std::fprintf(stderr, "get_all: the texts differ\n"), std::exit(1);

    // query_rows: the appointments of each day of one year.
    std::vector<std::string> filters, dates;
    for (std::size_t d = 0; d < 365; ++d) {
      dates.push_back(bench::dataset_date(d * 5));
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
            floor_bytes += floor_rows(st).size();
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
