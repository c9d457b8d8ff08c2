/*
** What the database benchmarks share: the host on one database file called
** through the dispatcher, the floor's JSON writer (what a plain hand-written
** writer makes of a statement's rows, byte for byte what get_all answers),
** and a stopwatch.
*/
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "lib/dispatcher.hpp"

namespace kavelo::bench {

class BenchHost {
 public:
  /* Opens (creating when missing) the database file; exits when it cannot. */
  explicit BenchHost(const std::filesystem::path& file);
  /* The answer text of a command that must succeed; exits when it fails. */
  std::string call(const std::string& name, nlohmann::json args);
  DbState& db() { return *db_; }

 private:
  std::shared_ptr<DbState> db_;
  SharedState state_;
};

/* Every row of the statement as a JSON list of row objects. */
std::string floor_rows(sqlite3_stmt* st);

double seconds(const std::function<void()>& f);

/* The best time of each side over the rounds, in seconds, the two sides
** alternating; `between` runs untimed after each. */
struct Timing {
  double command, floor;
};
Timing best_of(int rounds, const std::function<void()>& command, const std::function<void()>& floor,
               const std::function<void()>& between = [] {});

/* Keeps freed memory in the process: otherwise every multi-megabyte answer
** is paid for in fresh pages, on both sides alike, and the page faults hide
** the work being compared. */
void keep_freed_memory();

}  // namespace kavelo::bench
