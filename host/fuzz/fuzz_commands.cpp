/*
** Fuzzing the collection, visit-total, balance and settings commands through the
** dispatcher, on one database in a temporary folder that lives as long as
** the process.
**
** Input: byte 0 picks the command, byte 1 the collection (one of the 27
** most of the time, else the first field as given), and the rest splits at
** NUL bytes into the fields that fill the command's text arguments, then
** its number arguments (a journal epoch is mostly the current one), then
** a structured argument (a batch's steps) read from its field as JSON.
** Besides the sanitizers, every call must be answered, must leave no
** transaction open, and a JSON answer must be exactly the text the JSON
** library writes for the value it parses to.
*/
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/collection_values.hpp"
#include "commands/collections.hpp"
#include "commands/owed_balances.hpp"
#include "commands/settings.hpp"
#include "commands/visit_totals.hpp"
#include "db/change_journal.hpp"
#include "db/schema.hpp"
#include "lib/json_depth.hpp"
#include "lib/json_reader.hpp"
#include "lib/json_text.hpp"

using namespace kavelo;
using nlohmann::json;

namespace {

struct Host {
  std::filesystem::path dir;
  std::shared_ptr<DbState> db;
  SharedState state;
  CommandTable table;

  Host() {
    dir = std::filesystem::temp_directory_path() / ("kavelo-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    db = std::shared_ptr<DbState>(std::move(std::get<0>(open_database(dir / "fuzz.db"))));
    state.manage(db);
    add_schema_commands(table);
    add_collection_commands(table);
    add_visit_total_commands(table);
    add_owed_balance_commands(table);
    add_settings_commands(table);
    if (!init_db(*db).ok()) std::abort();
  }
  ~Host() {
    db.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

struct Command {
  const char* name;
  std::vector<const char*> keys;  // text arguments after the collection
  bool has_collection;
  bool answers_json;
  std::vector<const char*> counts = {};  // number arguments, from the fields' digits
  const char* value = nullptr;  // an argument read from its field as JSON, as a bridge reads the call
};

const Command kCommands[] = {
    {"get_all", {}, true, true},
    {"get_by_id", {"id"}, true, true},
    {"query_rows", {"filter"}, true, true},
    {"find_rows", {"query"}, true, true},
    {"sum_rows", {"query"}, true, true},
    {"appointment_date_counts", {"from", "to"}, false, true},
    {"insert_row", {"json"}, true, false},
    {"update_row", {"id", "json"}, true, false},
    {"bulk_insert", {"json"}, true, false},
    {"delete_row", {"id"}, true, false},
    {"bulk_delete", {"json"}, true, false},
    {"clear_collection", {}, true, false},
    {"get_setting", {"key"}, false, true},
    {"set_setting", {"key", "value"}, false, false},
    {"init_db", {}, false, false},
    {"changes_since", {}, false, true, {"epoch", "seq"}},
    {"read_collections", {"collections"}, false, true},
    {"write_batch", {}, false, false, {}, "steps"},
    {"cash_totals", {"before"}, false, true},
    {"sum_visits", {"query"}, false, true},
    {"owed_balances", {"query"}, true, true},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Host host;
  if (size < 2) return 0;
  const Command& cmd = kCommands[data[0] % std::size(kCommands)];
  std::vector<std::string> fields(1);
  for (std::size_t i = 2; i < size; ++i) {
    if (data[i] == 0) fields.emplace_back();
    else fields.back() += static_cast<char>(data[i]);
  }

  json args = json::object();
  std::size_t next = 0;
  if (cmd.has_collection) {
    args["collection"] = data[1] < 243 ? std::string(ALLOWED_COLLECTIONS[data[1] % 27]) : fields[next++];
  }
  for (const char* key : cmd.keys) args[key] = next < fields.size() ? fields[next++] : std::string();
  for (const char* key : cmd.counts) {
    const std::string digits = next < fields.size() ? fields[next++] : std::string();
    args[key] = std::strtoull(digits.c_str(), nullptr, 10);
  }
  if (cmd.value) {
    const std::string text = next < fields.size() ? fields[next++] : std::string();
    if (nesting_fault(text)) return 0;  // the bridges refuse the call before reading it
    Parsed<json> read = read_json(text);
    args[cmd.value] = std::holds_alternative<json>(read) ? std::move(std::get<json>(read)) : json(text);
  }
  if (cmd.counts.size() && data[1] % 2 == 0) {
    // Mostly the journal's own epoch, so that the changes are read, not only reloads.
    auto g = host.db->lock();
    std::string error;
    if (auto state = journal_state(g.db(), error)) args["epoch"] = state->now.epoch;
  }

  bool answered = false;
  CommandResult result = CommandResult::nothing();
  Responder responder([&](const CommandResult& r) {
    answered = true;
    result = r;
  });
  if (!dispatch_command(host.table, host.state, CommandRequest{cmd.name, std::move(args), nullptr, responder}))
    std::abort();
  if (!answered) std::abort();
  {
    auto g = host.db->lock();
    if (!sqlite3_get_autocommit(g.db())) std::abort();
  }
  if (result.ok() && cmd.answers_json) {
    // The answer must be the very text the JSON library writes for its value.
    const std::string& text = result.value().get<std::string>();
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded() || dump_json(parsed) != text) std::abort();
  }
  return 0;
}
