/*
** One prepared statement, finalized when it goes out of scope.
**
** Every command prepares its statements through this type, so that no
** early return, failure or exception can leak a statement handle or keep
** one pending on the connection. Values are only ever bound by number;
** SQL text never carries a value.
**
** The engine's message for the last failure is read from the connection
** (sqlite3_errmsg) right after the failing call, before anything else runs
** on it, and passed on unchanged but for the machine's faults (full disk,
** read-only or missing file, a failing disk), which an Arabic sentence
** names first, and for the connection's own refusals and a commit whose
** outcome is unknown (see WriteGate), which its sentence replaces.
*/
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include <sqlite3.h>

#include "lib/fault_text.hpp"

namespace kavelo {

/* What a JSON value becomes on its way into a statement. */
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

/* The engine's own message for the connection's last failure, a fault of
** the machine behind the sentence that names it. Read right after the
** failing call: it also judges a failed commit (lib/db_state.cpp). */
std::string engine_message(sqlite3* db);

/* The same for a connection that failed to open, which may not exist. */
inline std::string open_failure(sqlite3* db, int rc) {
  return db ? engine_message(db) : engine_fault_text(rc, 0, sqlite3_errstr(rc));
}

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql) : db_(db) {
    rc_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &st_, nullptr);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(st_); }

  /* False when the statement could not be prepared; error() then says why. */
  bool prepared() const { return rc_ == SQLITE_OK && st_ != nullptr; }
  sqlite3_stmt* get() const { return st_; }
  std::string error() const { return engine_message(db_); }

  /* The text or value must outlive the statement's next step. */
  int bind_text(int index, const std::string& text) {
    return sqlite3_bind_text64(st_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
  int bind(int index, const SqlValue& v) {
    if (auto* n = std::get_if<std::int64_t>(&v)) return sqlite3_bind_int64(st_, index, *n);
    if (auto* d = std::get_if<double>(&v)) return sqlite3_bind_double(st_, index, *d);
    if (auto* s = std::get_if<std::string>(&v)) return bind_text(index, *s);
    return sqlite3_bind_null(st_, index);
  }

  int step() { return sqlite3_step(st_); }

  /* The cell as text, in the engine's conversion; empty for NULL. */
  std::string text(int column) const { return column_text(st_, column); }
  static std::string column_text(sqlite3_stmt* st, int column) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, column)));
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
  int rc_;
};

/* Runs a statement that yields no rows; false when the engine failed it. */
inline bool run_statement(Statement& st) { return st.step() == SQLITE_DONE; }

}  // namespace kavelo
