/*
** Automatic backups and restoring a backup.
**
** An automatic backup is the interface's document written unchanged into
** the backup folder under a name that sorts by time; only files named
** like one are ever counted or pruned, so anything else the user keeps
** there is left alone. The lock is held only to read the folder setting.
**
** Restoring a backup: a document whose collections are not all lists of
** row objects is refused before anything is touched; otherwise every table
** is emptied and refilled from the document in one transaction, with foreign-key checks off around it so
** that the walk order need not follow the references. A failure anywhere
** rolls the whole import back, so the data stay exactly as they were.
**
** Member names only ever become quoted column names and values are always
** bound, as in every collection command; a name that is no column fails
** the import with the engine's message.
*/
#include "backups.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>
#include <vector>

#include "collection_values.hpp"
#include "db/change_journal.hpp"
#include "db/statement.hpp"
#include "file_io.hpp"
#include "json_input.hpp"
#include "lib/utf8.hpp"
#include "lib/fault_text.hpp"

namespace kavelo {

using nlohmann::json;

/* The order the import walks the tables in. */
static constexpr std::array<std::string_view, 27> SNAPSHOT_TABLE_ORDER = {
    "users", "currencies", "service_categories", "barbers",
    "services", "customers", "customer_photos", "appointments",
    "appointment_services", "payments", "exchange_rates", "daily_closings",
    "application_settings", "expense_categories", "expenses", "advances",
    "advance_installments", "activity_log", "packages", "package_items",
    "debts", "payables", "cash_transactions", "partners",
    "attendance", "pay_adjustments", "leaves"};

CommandResult with_foreign_keys_off(DbState& state, const SqlStep& body) {
  auto g = state.lock();
  JournalPause pause(g.db());  // wholesale: no row-by-row journal, a new epoch after
  if (auto err = exec_sql(g.db(), "PRAGMA foreign_keys=OFF;")) return CommandResult::failure(*err);
  std::optional<std::string> err = body(g.db());
  sqlite3_exec(g.db(), "PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr);
  return err ? CommandResult::failure(*err) : CommandResult::nothing();
}

/* Every collection the document holds must be a list of row objects;
** judged before anything is deleted. */
static std::optional<std::string> shape_fault(const json& document) {
  for (std::string_view name : SNAPSHOT_TABLE_ORDER) {
    auto rows = document.find(std::string(name));
    if (rows == document.end()) continue;
    bool rows_only = rows->is_array();
    for (std::size_t i = 0; rows_only && i < rows->size(); ++i) rows_only = (*rows)[i].is_object();
    if (!rows_only) return "تعذّرت الاستعادة: المجموعة " + std::string(name) + " في الملف ليست قائمة صفوف.";
  }
  return std::nullopt;
}

static std::optional<std::string> fill_tables(sqlite3* db, const json& document) {
  for (std::string_view name : SNAPSHOT_TABLE_ORDER) {
    std::string table(name);
    if (auto err = exec_sql(db, "DELETE FROM " + table)) return err;
    auto rows = document.find(table);
    if (rows == document.end()) continue;
    for (const json& row : *rows) {
      if (row.empty()) continue;
      if (auto failed = insert_object(db, "INSERT OR REPLACE", table, row)) return failed->error();
    }
  }
  return std::nullopt;
}

std::optional<std::string> import_snapshot(sqlite3* db, const json& document) {
  if (auto fault = shape_fault(document)) return fault;
  return run_transaction(db, [&](sqlite3* c) { return fill_tables(c, document); });
}

CommandResult load_snapshot(DbState& state, const json& document) {
  return with_foreign_keys_off(state, [&](sqlite3* db) { return import_snapshot(db, document); });
}

static CommandResult restore_backup(DbState& state, const std::string& text) {
  auto parsed = parse_object(text);
  if (auto* err = std::get_if<std::string>(&parsed)) return CommandResult::failure(*err);
  return load_snapshot(state, std::get<json>(parsed));
}

static constexpr std::string_view kAutoBackupPrefix = "kavelo_pro_backup_";

std::filesystem::path backup_folder(DbState& db, const PathsState& paths) {
  std::string setting;
  {
    auto g = db.lock();
    Statement st(g.db(), "SELECT value FROM application_settings WHERE key = 'backup_dir'");
    if (st.prepared() && st.step() == SQLITE_ROW && sqlite3_column_type(st.get(), 0) != SQLITE_NULL)
      setting = trim_unicode_space(st.text(0));
  }
  if (!setting.empty()) return setting;
  return paths.data_root / "Backups";
}

/* Only the name is judged. */
static bool is_auto_backup_file(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  return path.extension() == ".json" && name.size() >= kAutoBackupPrefix.size() &&
         name.starts_with(kAutoBackupPrefix);
}

/* Deletes the oldest automatic backups beyond max(keep, 1): names carry
** the seconds, so byte order of the names is age order. The number left. */
static std::variant<std::uint64_t, std::string> prune_auto_backups(const std::filesystem::path& folder,
                                                                   std::uint64_t keep) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return file_fault_text(ec);
  std::vector<std::filesystem::path> backups;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (is_auto_backup_file(it->path())) backups.push_back(it->path());
  }
  std::sort(backups.begin(), backups.end());
  const std::size_t limit = std::max<std::uint64_t>(keep, 1);
  std::size_t first_kept = backups.size() > limit ? backups.size() - limit : 0;
  for (std::size_t i = 0; i < first_kept; ++i) std::filesystem::remove(backups[i], ec);  // a failure only stops it counting
  return backups.size() - first_kept;
}

static CommandResult save_auto_backup(DbState& db, const PathsState& paths, const std::string& document,
                                      std::uint64_t keep) {
  const std::filesystem::path folder = backup_folder(db, paths);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return CommandResult::failure(file_fault_text(ec));
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  if (seconds < 0) return CommandResult::failure("system clock is set before 1970");
  const auto file = folder / (std::string(kAutoBackupPrefix) + std::to_string(seconds) + ".json");
  if (!replace_file_bytes(file, document, ec)) return CommandResult::failure(file_fault_text(ec));
  auto left = prune_auto_backups(folder, keep);
  if (auto* err = std::get_if<std::string>(&left)) return CommandResult::failure(*err);
  return CommandResult::count(std::get<std::uint64_t>(left));
}

void add_backup_commands(CommandTable& t) {
  t.emplace("save_auto_backup", CommandEntry{CommandMode::sync, [](ArgReader& a) {
              a.app();  // part of the command's arguments; the folder comes from the settings
              DbState* db = a.db();
              const PathsState* paths = a.paths();
              const std::string* json = a.text("json");
              std::optional<std::uint64_t> keep = a.count("keep");
              if (a.failed()) return CommandResult::failure(a.failure());
              return save_auto_backup(*db, *paths, *json, *keep);
            }});
  t.emplace("restore_backup", CommandEntry{CommandMode::sync, [](ArgReader& a) {
              DbState* db = a.db();
              const std::string* json = a.text("json");
              if (a.failed()) return CommandResult::failure(a.failure());
              return restore_backup(*db, *json);
            }});
}

}  // namespace kavelo
