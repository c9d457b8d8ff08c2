/*
** The pieces every database benchmark shares; see bench_host.hpp.
*/
#include "bench_host.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <vector>


namespace kavelo::bench {

using nlohmann::json;

// Runs commands through the dispatcher on one database file, and provides the direct SQLite
// reading and the stopwatch they are measured against. The constructor opens the database and
// registers it with the shared state, which each later call hands to the dispatcher. A failed open
// or a failed command ends the process, so callers get no error to handle. floor_rows takes a
// statement already prepared and bound, steps it to its end and leaves finalizing to the caller,
// while best_of times the two sides in alternation through seconds.
BenchHost::BenchHost(const std::filesystem::path& file) {
  auto opened = open_database(file);
  if (opened.index() != 0) {
    std::fprintf(stderr, "cannot open %s\n", file.c_str());
    std::exit(1);
  }
  db_ = std::shared_ptr<DbState>(std::move(std::get<0>(opened)));
  state_.manage(db_);
}

std::string BenchHost::call(const std::string& name, json args) {
  std::string out;
  bool ok = false;
  // The callback fills locals by reference, so a command has to answer before dispatch_command
  // returns. One that gives no answer leaves ok false and counts as failed.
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

namespace {

/* The floor's JSON writer: keys sorted once per statement, values written
** straight into the text. */
void write_string(std::string& out, const char* s, int n) {
  out += '"';
  int run = 0;  // start of the bytes not yet copied
  for (int i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The byte is unsigned, so those from 0x80 up pass this test and UTF-8 text is copied
    // unescaped.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    // Plain bytes are copied in runs: for a"b the quote at 1 flushes a, run becomes 2, and the
    // append after the loop adds b.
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

}  // namespace

std::string floor_rows(sqlite3_stmt* st) {
  int n = sqlite3_column_count(st);
  std::vector<std::pair<std::string, int>> cols;
  for (int i = 0; i < n; ++i) cols.emplace_back(sqlite3_column_name(st, i), i);
  // nlohmann::json keeps object keys sorted, so the texts can only match in that order; the pair
  // remembers each column's place in the statement.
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
          // The JSON library's own conversion, so that a double gets the digits its dump would
          // give.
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

Timing best_of(int rounds, const std::function<void()>& command, const std::function<void()>& floor,
               const std::function<void()>& between) {
  Timing best{1e9, 1e9};
  for (int r = 0; r < rounds; ++r) {
    best.command = std::min(best.command, seconds(command));
    // Outside both timings, so restoring the state costs neither side anything.
    between();
    best.floor = std::min(best.floor, seconds(floor));
    between();
  }
  return best;
}

void keep_freed_memory() {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

}  // namespace kavelo::bench
