/*
** checkout_host: the host side of the checkout benchmark (checkout.sh).
**
**   checkout_host generate DIR [YEARS]  busy years (five unless told) ending yesterday into
**                                       DIR/kavelo_pro.db, kept when DIR holds those already
**   checkout_host replay DIR LOG        the commands of LOG through the dispatcher
**
** The store's run records every command it sends, one JSON line each:
** {"cmd":..., "args":..., "measured":true|false}. Replaying them in order on
** an untouched copy of the database gives each command the very state it
** met in the run, so the time summed over the measured lines is the host's
** own share of a checkout, without the pipe, the page's JSON parsing or the
** store's work. Prints that sum in milliseconds and the number of commands,
** then one line per command name: its name, summed milliseconds and count.
*/
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "dataset.hpp"
#include "lib/data_paths.hpp"
#include "lib/dispatcher.hpp"

using namespace kavelo;
using nlohmann::json;

namespace {

std::shared_ptr<DbState> open_or_exit(const std::filesystem::path& dir) {
  auto opened = open_database(dir / kDatabaseFileName);
  if (opened.index() != 0) {
    std::fprintf(stderr, "cannot open the database in %s\n", dir.c_str());
    std::exit(1);
  }
  return std::shared_ptr<DbState>(std::move(std::get<0>(opened)));
}

/* One command through the dispatcher; false with the host's text when it fails. */
bool call(SharedState& state, const std::string& name, json args, std::string* error) {
  bool ok = false;
  Responder r([&](const CommandResult& res) {
    ok = res.ok();
    if (!ok) *error = res.error();
  });
  if (!dispatch_command(command_table(), state, CommandRequest{name, std::move(args), nullptr, r}))
    *error = "no such command";
  return ok;
}

int replay(const std::filesystem::path& dir, const std::filesystem::path& log) {
  auto db = open_or_exit(dir);
  SharedState state;
  state.manage(db);
  std::ifstream in(log);
  std::string line, error;
  double measured_ms = 0;
  long measured = 0;
  std::map<std::string, std::pair<double, long>> by_name;
  while (std::getline(in, line)) {
    json entry = json::parse(line);
    const std::string name = entry.at("cmd").get<std::string>();
    auto start = std::chrono::steady_clock::now();
    bool ok = call(state, name, entry.at("args"), &error);
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    // A refusal is replayed as it happened; only a command the run saw succeed must succeed again.
    if (!ok && entry.value("ok", true)) {
      std::fprintf(stderr, "%s failed on replay: %s\n", name.c_str(), error.c_str());
      return 1;
    }
    if (entry.value("measured", false)) {
      measured_ms += took.count();
      ++measured;
      by_name[name].first += took.count();
      ++by_name[name].second;
    }
  }
  std::printf("%.3f %ld\n", measured_ms, measured);
  for (const auto& [name, total] : by_name) std::printf("%s %.3f %ld\n", name.c_str(), total.first, total.second);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "generate" && (argc == 3 || argc == 4)) {
    bench::made_busy_years(argv[2], argc == 4 ? std::atoi(argv[3]) : 5);
    return 0;
  }
  if (mode == "replay" && argc == 4) return replay(argv[2], argv[3]);
  std::fprintf(stderr, "usage: checkout_host generate DIR [YEARS] | replay DIR LOG\n");
  return 2;
}
