/*
** Restoring a backup: every table is emptied and refilled from the
** document in one transaction, with foreign-key checks off around it so
** that the walk order need not follow the references. A failure anywhere
** rolls the whole import back, so the data stay exactly as they were.
**
** Member names only ever become quoted column names and values are always
** bound, as in every collection command; a name that is no column fails
** the import with the engine's message.
*/
#include "backups.hpp"

#include <array>
#include <string_view>

#include "collection_values.hpp"
#include "json_input.hpp"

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

static std::optional<std::string> exec(sqlite3* db, const std::string& sql) {
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return std::nullopt;
  return std::string(sqlite3_errmsg(db));
}

static std::optional<std::string> fill_tables(sqlite3* db, const json& document) {
  for (std::string_view name : SNAPSHOT_TABLE_ORDER) {
    std::string table(name);
    if (auto err = exec(db, "DELETE FROM " + table)) return err;
    auto rows = document.find(table);
    if (rows == document.end() || !rows->is_array()) continue;
    for (const json& row : *rows) {
      if (!row.is_object()) return std::string("Expected JSON object");
      if (row.empty()) continue;
      if (auto failed = insert_object(db, "INSERT OR REPLACE", table, row)) return failed->error();
    }
  }
  return std::nullopt;
}

std::optional<std::string> import_snapshot(sqlite3* db, const json& document) {
  if (auto err = exec(db, "BEGIN DEFERRED")) return err;
  std::optional<std::string> err = fill_tables(db, document);
  if (!err) err = exec(db, "COMMIT");
  if (err && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return err;
}

static CommandResult restore_backup(DbState& state, const std::string& text) {
  auto parsed = parse_object(text);
  if (auto* err = std::get_if<std::string>(&parsed)) return CommandResult::failure(*err);
  auto g = state.lock();
  if (auto err = exec(g.db(), "PRAGMA foreign_keys=OFF;")) return CommandResult::failure(*err);
  std::optional<std::string> err = import_snapshot(g.db(), std::get<json>(parsed));
  sqlite3_exec(g.db(), "PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr);
  return err ? CommandResult::failure(*err) : CommandResult::nothing();
}

void add_backup_commands(CommandTable& t) {
  t.emplace("restore_backup", CommandEntry{CommandMode::sync, [](ArgReader& a) {
              DbState* db = a.db();
              const std::string* json = a.text("json");
              if (a.failed()) return CommandResult::failure(a.failure());
              return restore_backup(*db, *json);
            }});
}

}  // namespace kavelo
