/*
** The pieces every collection command shares: the collection whitelist,
** the mapping of values between JSON and SQL, result rows as row objects,
** and the SQL fragments built from a row object's keys.
**
** Invariants: a table name in SQL text has passed check_collection; a
** column name from a key is always a quoted identifier; a value is always
** a numbered parameter. Keys are taken in the JSON object's own order,
** ascending by bytes, so the k-th key is always parameter ?k.
*/
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/statement.hpp"
#include "lib/command_result.hpp"

namespace kavelo {

/* The 27 collections, each the table of the same name. */
inline constexpr std::array<std::string_view, 27> ALLOWED_COLLECTIONS = {
    "users", "barbers", "service_categories", "services",
    "customers", "customer_photos", "appointments", "appointment_services",
    "payments", "currencies", "exchange_rates", "daily_closings",
    "application_settings", "expense_categories", "expenses", "advances",
    "advance_installments", "activity_log", "packages", "package_items",
    "debts", "payables", "cash_transactions", "partners",
    "attendance", "pay_adjustments", "leaves"};

/* The refusal of a name outside the whitelist, compared byte for byte. */
std::optional<CommandResult> check_collection(const std::string& name);

SqlValue json_to_sql(const nlohmann::json& v);

/* Appends the cell's storage class and bytes to key: two cells append the
** same only when they hold the same value of the same class. */
void append_key(std::string& key, sqlite3_value* cell);
inline void append_key(std::string& key, sqlite3_stmt* st, int column) {
  append_key(key, sqlite3_column_value(st, column));
}

/* Writes result rows as row objects, straight into JSON text: the same
** text as the JSON library writes for an object with these keys (ascending
** byte order, compact, invalid UTF-8 replaced). The column names are read
** and sorted once per statement; columns before `first` are left out. */
class RowWriter {
 public:
  explicit RowWriter(sqlite3_stmt* st, int first = 0);
  /* The current result row as one object. */
  void row_to_json(std::string& out) const;
  /* The object's keys as one array, and the current row's values in that
  ** order: the compact form of a long list of rows. */
  void keys_to_json(std::string& out) const;
  void values_to_json(std::string& out) const;

 private:
  void sql_to_json(std::string& out, int column) const;
  sqlite3_stmt* st_;
  std::vector<std::pair<std::string, int>> keys_;  // rendered "key": prefix, column
};

/* Grows a list of rows being written once to its likely final size, from
** the rows written so far and the rows the table holds: a whole table is
** written without copying the text again and again as it grows. */
class ListReserve {
 public:
  ListReserve(sqlite3* db, const std::string& table);
  /* After each row; the text holds the list from `start` on. */
  void row_written(std::string& out, std::size_t start);

 private:
  std::int64_t expected_ = 0;
  std::int64_t written_ = 0;
};

/* Every result row of the statement as one JSON list of row objects, or
** the engine's message when a step fails. */
CommandResult read_rows(Statement& st, ListReserve* reserve = nullptr);

/* "name" with every inner double quote doubled. */
std::string quoted_identifier(std::string_view key);

/* The object's keys as quoted identifiers, joined with ", ". */
std::string sql_columns(const nlohmann::json& object);
/* ?1, ?2, ... ?n */
std::string sql_placeholders(std::size_t n);
/* "key" = ?1, "key" = ?2, ... joined with the separator. */
std::string sql_assignments(const nlohmann::json& object, std::string_view separator);
/* The object's values in key order, each through json_to_sql. */
std::vector<SqlValue> row_params(const nlohmann::json& object);

/* verb ("INSERT", "INSERT OR REPLACE", ...) INTO table, one row object; the
** table name must have passed the whitelist. The engine's message on
** failure. */
std::optional<CommandResult> insert_object(sqlite3* db, const char* verb, const std::string& table,
                                           const nlohmann::json& row);

/* The single-row writes, for a table that has passed the whitelist, on a
** connection whose lock the caller holds: the value checks of insert_row,
** update_row and delete_row and their one statement. An update also adds
** each number of increments to its column as the row holds it then (a
** batch's counters); a column may not be both set and added to. The
** failure text. */
std::optional<std::string> insert_step(sqlite3* db, const std::string& table, const nlohmann::json& row);
std::optional<std::string> update_step(sqlite3* db, const std::string& table, const std::string& id,
                                       const nlohmann::json& changes, const nlohmann::json& increments);
std::optional<std::string> delete_step(sqlite3* db, const std::string& table, const std::string& id);

/* Binds params as ?1 .. ?n; false at the first bind the engine refuses. */
bool bind_params(Statement& st, const std::vector<SqlValue>& params);

}  // namespace kavelo
