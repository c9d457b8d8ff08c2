#include "db/kept_totals.hpp"

#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "db/statement.hpp"

namespace kavelo {

namespace {

/* The largest amount that counts as plain: 2^40. */
constexpr std::int64_t kPlainLimit = 1099511627776;

}  // namespace

std::string plain_sql(const std::string& cell) {
  return "(typeof(" + cell + ") IN ('integer', 'real') AND " + cell + " = round(" + cell + ") AND abs(" + cell +
         ") <= " + std::to_string(kPlainLimit) + ")";
}

std::string whole_sql(const std::string& cell) {
  return "CASE WHEN " + plain_sql(cell) + " THEN CAST(" + cell + " AS INTEGER) ELSE 0 END";
}

/* For a REAL within 2^40, SQLite's round() returns the value itself exactly when it is whole. */
bool plain_amount(sqlite3_stmt* st, int column, std::int64_t& whole) {
  const int type = sqlite3_column_type(st, column);
  if (type == SQLITE_FLOAT) return plain_number(sqlite3_column_double(st, column), whole);
  if (type != SQLITE_INTEGER) return false;
  whole = sqlite3_column_int64(st, column);
  return whole <= kPlainLimit && whole >= -kPlainLimit;
}

bool plain_number(double v, std::int64_t& whole) {
  if (!(std::fabs(v) <= static_cast<double>(kPlainLimit)) || std::trunc(v) != v) return false;
  whole = static_cast<std::int64_t>(v);
  return true;
}

std::string month_sql(const std::string& day) {
  return "CASE WHEN typeof(" + day + ") = 'text' THEN substr(" + day + ", 1, 7) ELSE x'' END";
}

/* Every text of a month lies above a lower bound when the key itself does,
** and below an upper one when the key is below the bound's own month (a
** month is then never the bound's own). */
std::string inside_month_sql(const std::string& month, const DayBounds& bounds, int first) {
  std::string sql = "typeof(" + month + ") = 'text'";
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    const std::string& op = bounds[i].first;
    const std::string p = "?" + std::to_string(first + static_cast<int>(i));
    if (op == ">=" || op == ">") sql += " AND " + month + " " + op + " " + p;
    else if (op == "<" || op == "<=") sql += " AND " + month + " < substr(" + p + ", 1, 7)";
    else sql += " AND " + month + " != substr(" + p + ", 1, 7)";  // "!=": the day's month holds it
  }
  return sql;
}

/* SQLite counts the characters itself, as it does in month_sql(). */
std::variant<MonthSpan, std::string> month_span(sqlite3* db, const std::string& day) {
  Statement st(db, "SELECT substr(?1, 1, 7), length(substr(?1, 1, 7)) < 7");
  if (!st.prepared() || st.bind_text(1, day) != SQLITE_OK || st.step() != SQLITE_ROW) return st.error();
  MonthSpan span{st.text(0), std::nullopt, sqlite3_column_int(st.get(), 1) != 0};
  // Texts compare by their bytes: raising the key's last byte below 0xFF passes every text that starts with it.
  std::string end = span.key;
  while (!end.empty() && static_cast<unsigned char>(end.back()) == 0xFF) end.pop_back();
  if (!end.empty()) {
    end.back() = static_cast<char>(static_cast<unsigned char>(end.back()) + 1);
    span.end = std::move(end);
  }
  return span;
}

std::string span_sql(const std::string& day, const MonthSpan& span, int p) {
  if (span.alone) return " AND " + day + " = ?" + std::to_string(p);
  return " AND " + day + " >= ?" + std::to_string(p) + (span.end ? " AND " + day + " < ?" + std::to_string(p + 1) : "");
}

bool bind_span(sqlite3_stmt* st, const MonthSpan& span, int p) {
  if (sqlite3_bind_text(st, p, span.key.data(), static_cast<int>(span.key.size()), SQLITE_STATIC) != SQLITE_OK)
    return false;
  return span.alone || !span.end ||
         sqlite3_bind_text(st, p + 1, span.end->data(), static_cast<int>(span.end->size()), SQLITE_STATIC) == SQLITE_OK;
}

std::variant<bool, std::string> kept_objects_present(sqlite3* db, const KeptObjects& objects) {
  const std::size_t names = objects.tables.size() + objects.triggers.size();
  std::string list = "?1";
  for (std::size_t i = 1; i < names; ++i) list += ", ?" + std::to_string(i + 1);
  Statement st(db, "SELECT count(*) FROM temp.sqlite_master WHERE name IN (" + list + ")");
  if (!st.prepared()) return st.error();
  int index = 0;
  for (const auto& group : {objects.tables, objects.triggers})
    for (const char* name : group) sqlite3_bind_text(st.get(), ++index, name, -1, SQLITE_STATIC);
  if (st.step() != SQLITE_ROW) return st.error();
  return sqlite3_column_int64(st.get(), 0) == static_cast<std::int64_t>(names);
}

std::optional<std::string> ensure_kept(sqlite3* db, const KeptObjects& objects, const SqlStep& build) {
  {
    auto present = kept_objects_present(db, objects);
    if (auto* err = std::get_if<std::string>(&present)) return *err;
    if (std::get<bool>(present)) return std::nullopt;
  }  // finalized: a pending statement would keep the table from being dropped
  if (auto err = drop_kept_objects(db, objects)) return err;
  // The TEMP schema keeps the engine's small default cache, though the kept
  // tables reach megabytes: a temporary database's commit leaves its pages
  // dirty in the cache until a quarter of it is, and every commit walks
  // them, so a cache holding the tables whole made every later write slower.
  // Their reads are about as fast from the temporary file the system caches.
  auto err = run_transaction(db, build);
  return_freed_memory();
  return err;
}

void return_freed_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

std::optional<std::string> drop_kept_objects(sqlite3* db, const KeptObjects& objects) {
  std::string drops;
  for (const char* name : objects.triggers) drops += std::string("DROP TRIGGER IF EXISTS temp.") + name + ";";
  for (const char* name : objects.tables) drops += std::string("DROP TABLE IF EXISTS temp.") + name + ";";
  return exec_sql(db, drops);
}

}  // namespace kavelo
