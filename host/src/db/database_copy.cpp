#include "database_copy.hpp"

#include "lib/db_state.hpp"
#include "db/statement.hpp"

namespace kavelo {

std::optional<std::string> copy_database(sqlite3* source, const std::filesystem::path& dest) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(dest.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  Connection out(raw);
  if (rc != SQLITE_OK) return open_failure(raw, rc);
  sqlite3_backup* b = sqlite3_backup_init(out.get(), "main", source, "main");
  if (!b) return engine_message(out.get());
  rc = sqlite3_backup_step(b, -1);
  sqlite3_backup_finish(b);
  if (rc != SQLITE_DONE) return engine_fault_text(rc, sqlite3_system_errno(out.get()), sqlite3_errstr(rc));
  // A copy of a WAL database is itself marked for WAL; keep it one file.
  sqlite3_exec(out.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
  return std::nullopt;
}

}  // namespace kavelo
