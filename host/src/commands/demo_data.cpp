/*
** Replacing the working data wholesale: the demo salon shipped beside the
** program, and the wipe that leaves a configured but empty installation.
**
** The demo file is read, parsed and its dates moved before the database
** lock is taken; the load itself is a restore, so every table not in the
** document ends empty. The wipe keeps users, currencies, exchange rates
** and settings, and always leaves the walk-in customer in place. Both run
** in one transaction with foreign keys off and roll back on any failure.
*/
#include "demo_data.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "backups.hpp"
#include "db/schema.hpp"
#include "file_io.hpp"
#include "json_input.hpp"
#include "shell/app_handle.hpp"
#include "lib/fault_text.hpp"

namespace kavelo {

namespace fs = std::filesystem;
namespace chr = std::chrono;
using nlohmann::json;

/* The row members whose dates follow the demo's day. */
static constexpr std::array<std::string_view, 8> DEMO_DATE_KEYS = {
    "date", "to_date", "due_date", "paid_date", "from_date", "last_visit", "created_at", "updated_at"};

/* Every table of business data, in the order the wipe empties them. */
static constexpr std::array<std::string_view, 23> BUSINESS_DATA_TABLES = {
    "appointments", "appointment_services", "payments", "daily_closings",
    "customers", "customer_photos", "barbers", "services",
    "service_categories", "expense_categories", "expenses", "advances",
    "advance_installments", "packages", "package_items", "debts",
    "payables", "cash_transactions", "partners", "attendance",
    "pay_adjustments", "leaves", "activity_log"};

/* The calendar date the text's first ten bytes write as YYYY-MM-DD. */
static std::optional<chr::sys_days> leading_date(std::string_view text) {
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto number = [&](std::size_t from, std::size_t len) -> std::optional<unsigned> {
    unsigned v = 0;
    for (std::size_t i = from; i < from + len; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      v = v * 10 + unsigned(text[i] - '0');
    }
    return v;
  };
  auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
  if (!y || !m || !d) return std::nullopt;
  chr::year_month_day ymd{chr::year(int(*y)), chr::month(*m), chr::day(*d)};
  if (!ymd.ok()) return std::nullopt;
  return chr::sys_days(ymd);
}

static std::string date_text(chr::sys_days day) {
  chr::year_month_day ymd(day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()),
                unsigned(ymd.day()));
  return buf;
}

/* The local calendar date: a demo opened just after midnight already
** belongs to the new day. */
static chr::sys_days local_today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return chr::sys_days(chr::year_month_day{chr::year(local.tm_year + 1900),
                                           chr::month(unsigned(local.tm_mon + 1)),
                                           chr::day(unsigned(local.tm_mday))});
}

void shift_demo_dates(json& data, int shift) {
  for (auto& [collection, rows] : data.items()) {
    if (!rows.is_array()) continue;
    for (json& row : rows) {
      if (!row.is_object()) continue;
      for (std::string_view key : DEMO_DATE_KEYS) {
        auto member = row.find(std::string(key));
        if (member == row.end() || !member->is_string()) continue;
        const std::string& text = member->get_ref<const std::string&>();
        auto day = leading_date(text);
        if (!day) continue;
        *member = date_text(*day + chr::days(shift)) + text.substr(10);
      }
    }
  }
}

static CommandResult load_demo_scenario(const AppHandle& app, DbState& state) {
  auto resources = app.resource_dir();
  if (!resources) return CommandResult::failure("تعذّر تحديد مجلد موارد التطبيق");
  const fs::path file = *resources / "resources" / "aleppo-demo.json";
  std::error_code ec;
  auto bytes = read_file_bytes(file, ec);
  if (!bytes)
    return CommandResult::failure("Failed to read demo file at " + file.string() + ": " + file_fault_text(ec));

  auto parsed = read_json(*bytes);
  if (auto* err = std::get_if<std::string>(&parsed))
    return CommandResult::failure("Invalid demo JSON: " + *err);
  json& document = std::get<json>(parsed);

  auto data = document.is_object() ? document.find("data") : document.end();
  if (!document.is_object() || data == document.end() || !data->is_object())
    return CommandResult::failure("Invalid demo file format: missing 'data' object");

  auto exported = document.find("exported_at");
  if (exported != document.end() && exported->is_string()) {
    if (auto day = leading_date(exported->get_ref<const std::string&>())) {
      int shift = int((local_today() - *day).count());
      if (shift != 0) shift_demo_dates(*data, shift);
    }
  }
  return load_snapshot(state, *data);
}

static std::optional<std::string> wipe_tables(sqlite3* db) {
  for (std::string_view table : BUSINESS_DATA_TABLES)
    if (auto err = exec_sql(db, "DELETE FROM " + std::string(table))) return err;
  return exec_sql(db, WALK_IN_INSERT_SQL);
}

void add_demo_data_commands(CommandTable& t) {
  t.emplace("load_demo_scenario", CommandEntry{CommandMode::sync, [](ArgReader& a) {
              AppHandle* app = a.app();
              DbState* db = a.db();
              if (a.failed()) return CommandResult::failure(a.failure());
              return load_demo_scenario(*app, *db);
            }});
  t.emplace("wipe_business_data", CommandEntry{CommandMode::sync, [](ArgReader& a) {
              DbState* db = a.db();
              if (a.failed()) return CommandResult::failure(a.failure());
              return with_foreign_keys_off(
                  *db, [](sqlite3* c) { return run_transaction(c, wipe_tables); });
            }});
}

}  // namespace kavelo
