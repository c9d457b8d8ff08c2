/*
** The copy is taken with SQLite's online backup from the opened old
** connection rather than by copying the file: content that is still only
** in the old database's write-ahead log (a checkpoint that could not run,
** say) is part of the copy either way. The copy is checked for integrity
** under a temporary name and only then moved into place, so a failed
** carry-over never leaves a half database where the start-up looks.
*/
#include "legacy_migration.hpp"

#include <system_error>

#include <sqlite3.h>

#include "data_paths.hpp"
#include "db_state.hpp"
#include "db/database_copy.hpp"
#include "db/statement.hpp"

namespace fs = std::filesystem;

namespace kavelo {

namespace {

constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;

/* Opened like the main database, without its pragmas. */
Connection open_plain(const fs::path& path, std::string& error) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, kOpenFlags, nullptr);
  Connection c(raw);
  if (rc != SQLITE_OK) {
    error = open_failure(raw, rc);
    return Connection();
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, 5000);
  return c;
}

void remove_quietly(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

/* First column of the first row of the check, or the empty text. */
std::string integrity_answer(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  std::string answer;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_TEXT)
    answer = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  return answer;
}

}  // namespace

std::optional<std::string> migrate_legacy_portable_data(const fs::path& app_data_dir, const fs::path& data_root) {
  const fs::path new_db = data_root / kDatabaseFileName;
  const fs::path old_db = app_data_dir / kDatabaseFileName;
  const fs::path copy = data_root / (std::string(kDatabaseFileName) + ".import");
  if (entry_exists(new_db) || !entry_exists(old_db)) return std::nullopt;

  std::string error;
  {
    Connection old = open_plain(old_db, error);
    if (!old) return "فتح القاعدة القديمة للقراءة: " + error;
    sqlite3_exec(old.get(), "PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
    remove_quietly(copy);
    remove_quietly(copy.string() + "-wal");
    remove_quietly(copy.string() + "-shm");
    if (auto err = copy_database(old.get(), copy)) {
      remove_quietly(copy);
      return "نسخ القاعدة القديمة: " + *err;
    }
  }

  std::string answer;
  {
    Connection check = open_plain(copy, error);
    if (!check) {
      remove_quietly(copy);
      return "فتح النسخة المؤقتة: " + error;
    }
    answer = integrity_answer(check.get());
  }
  if (answer != "ok") {
    remove_quietly(copy);
    return "فحص سلامة القاعدة المهاجرة فشل: " + answer;
  }
  std::error_code ec;
  fs::rename(copy, new_db, ec);
  if (ec) return "اعتماد القاعدة المهاجرة: " + file_fault_text(ec);
  return std::nullopt;
}

}  // namespace kavelo
