/*
** Opening the database: flags, connection settings and the two pragmas.
**
** Double-quoted string literals are switched off for data and schema
** statements alike. Commands write every column key as a double-quoted
** identifier, and on a default connection a double-quoted word that names
** no column silently becomes a string; with the switch off it can only ever
** be a name, so a crafted key fails instead of turning into data.
**
** A commit hook compares the data path with the file opened (see
** OpenedFile): a write never lands in a file that was deleted or replaced.
*/
#include "db_state.hpp"

#include <sys/stat.h>

#include "db/change_journal.hpp"
#include "db/statement.hpp"

namespace kavelo {

OpenedFile::OpenedFile(std::filesystem::path path) : path_(std::move(path)) {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) return;
  known_ = true;
  device_ = st.st_dev;
  inode_ = st.st_ino;
}

bool OpenedFile::still_there() const {
  if (!known_) return true;
  struct stat st {};
  return ::stat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

static int refuse_commit_elsewhere(void* file) { return static_cast<const OpenedFile*>(file)->still_there() ? 0 : 1; }

DbState::Guard::~Guard() {
  if (lock_.owns_lock() && db_ && !sqlite3_get_autocommit(db_))
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

DbState::Guard DbState::lock() {
  Guard g(*this);
  follow_other_writers(g.db());
  return g;
}

/* PRAGMA data_version moves only for other connections' commits. When a
** forgetting fails, the version is left as it was so the next hold tries
** again. */
void DbState::follow_other_writers(sqlite3* db) {
  std::int64_t version = 0;
  {
    Statement st(db, "PRAGMA data_version");
    if (!st.prepared() || st.step() != SQLITE_ROW) return;
    version = sqlite3_column_int64(st.get(), 0);
  }  // finalized: a pending statement would keep the kept tables from being dropped
  if (data_version_ && *data_version_ != version && start_epoch(db)) return;
  data_version_ = version;
}

static SqliteError error_of(sqlite3* db, int rc) {
  SqliteError e;
  e.code = rc;
  e.message = open_failure(db, rc);
  return e;
}

std::variant<std::unique_ptr<DbState>, SqliteError> open_database(
    const std::filesystem::path& path) {
  constexpr int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                        SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.string().c_str(), &raw, flags, nullptr);
  Connection conn(raw);  // closes the handle on every early return
  if (rc != SQLITE_OK) return error_of(raw, rc);

  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, 5000);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);

  rc = sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return error_of(raw, rc);
  if (open_journal(raw) || watch_collections(raw)) return error_of(raw, sqlite3_errcode(raw));

  auto file = std::make_unique<OpenedFile>(path);
  sqlite3_commit_hook(raw, refuse_commit_elsewhere, file.get());
  return std::make_unique<DbState>(std::move(conn), std::move(file));
}

}  // namespace kavelo
