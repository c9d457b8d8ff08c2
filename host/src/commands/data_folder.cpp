/*
** Where the data lives, as the settings page sees and changes it: the
** locations in use, the automatic backup folder, and moving the database.
**
** Invariants: the running connection is never closed or switched; a move
** only leaves a checked copy (and the lock file that keeps other starts
** out until the restart) in the new folder and the pointer file that the
** next start follows, and never deletes anything in the old folder.
** The copy is taken with SQLite's online backup from the live connection
** under the lock, so committed rows still in the write-ahead log are part
** of it even when the checkpoint could not move them into the file. The
** lock is held only for the one settings statement, or for the
** checkpoint and the copy. No move starts after a commit whose outcome is
** unknown, as no write does.
*/
#include "data_folder.hpp"

#include <filesystem>
#include <system_error>
#include <vector>

#include "backups.hpp"
#include "db/change_journal.hpp"
#include "db/database_copy.hpp"
#include "db/statement.hpp"
#include "file_io.hpp"
#include "lib/json_text.hpp"
#include "lib/utf8.hpp"
#include "shell/app_handle.hpp"
#include "lib/fault_text.hpp"

namespace fs = std::filesystem;

namespace kavelo {

namespace {

constexpr const char* kWriteTestName = ".kavelo_write_test";

CommandResult get_data_paths(DbState& db, const PathsState& paths) {
  nlohmann::json out = {
      {"db_path", paths.db_path.string()},
      {"data_root", paths.data_root.string()},
      {"backup_dir", backup_folder(db, paths).string()},
      {"is_portable", paths.is_portable},
      {"pointer_broken", paths.pointer_broken},
  };
  return CommandResult::json_text(dump_json(out));
}

CommandResult set_backup_dir(DbState& db, const std::string& dir) {
  const std::string folder = trim_unicode_space(dir);
  if (folder.empty()) return CommandResult::failure("المجلد فارغ");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return CommandResult::failure("تعذر إنشاء/فتح المجلد: " + file_fault_text(ec));
  const fs::path probe = fs::path(folder) / kWriteTestName;
  if (!write_file_bytes(probe, "ok", ec))
    return CommandResult::failure("المجلد غير قابل للكتابة: " + file_fault_text(ec));
  fs::remove(probe, ec);

  auto g = db.lock();
  Statement st(g.db(),
               "INSERT INTO application_settings (key, value) VALUES ('backup_dir', ?1) "
               "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  if (!st.prepared() || st.bind_text(1, folder) != SQLITE_OK || !run_statement(st))
    return CommandResult::failure(st.error());
  return CommandResult::nothing();
}

/* The same folder however it is spelled with separators: a trailing one
** leaves an empty last element, which does not count. */
bool same_folder(const fs::path& a, const fs::path& b) {
  auto named = [](const fs::path& p) {
    std::vector<fs::path> parts;
    for (const fs::path& part : p)
      if (!part.empty()) parts.push_back(part);
    return parts;
  };
  return named(a) == named(b);
}

/* The first row of the copy's integrity check, on a connection of its
** own; nothing, with error set to the failing step's text, when the check
** could not run. */
std::optional<std::string> integrity_answer(const fs::path& copy, std::string& error) {
  sqlite3* raw = nullptr;
  // Without CREATE: a copy that vanished must not pass as an empty database.
  int rc = sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection check(raw);
  if (rc != SQLITE_OK) {
    error = "تعذر فتح النسخة الجديدة للفحص: " + open_failure(raw, rc);
    return std::nullopt;
  }
  Statement st(check.get(), "PRAGMA integrity_check");
  if (!st.prepared() || st.step() != SQLITE_ROW) {
    error = "فشل فحص السلامة: " + st.error();
    return std::nullopt;
  }
  return st.text(0);
}

CommandResult move_database(AppHandle& app, DbState& db, const PathsState& paths, const std::string& new_dir) {
  if (paths.is_portable)
    return CommandResult::failure(
        "في الوضع المحمول تُحفظ البيانات بجانب ملف البرنامج. انقل مجلد البرنامج كاملاً بدلاً من ذلك.");
  // Its checkpoint would write the file, and a copy would not hold the
  // commit whose outcome only the next start can tell.
  if (db.lock().outcome_unknown()) return CommandResult::failure(kOutcomeUnknown);
  const std::string folder_text = trim_unicode_space(new_dir);
  if (folder_text.empty()) return CommandResult::failure("لم يتم اختيار مجلد");
  const fs::path folder(folder_text);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return CommandResult::failure("تعذر إنشاء المجلد الجديد: " + file_fault_text(ec));
  if (same_folder(folder, paths.data_root))
    return CommandResult::failure("المجلد الجديد هو نفسه المجلد الحالي — اختر مكاناً آخر.");
  const fs::path copy = folder / kDatabaseFileName;
  // Held from before the copy: once the pointer names the folder, a start
  // there must find this program, which hands it on to its restart. A
  // program that already holds it has its database there, or soon will.
  if (entry_exists(copy) || !app.hold_data_folder(folder))
    return CommandResult::failure(
        "يوجد ملف قاعدة بيانات بالفعل في المجلد الجديد. اختر مجلداً فارغاً حفاظاً على البيانات.");

  {
    // Held from the checkpoint to the end of the copy: no write falls between.
    auto g = db.lock();
    if (sqlite3_exec(g.db(), "PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr) != SQLITE_OK)
      return CommandResult::failure(engine_message(g.db()));
    if (auto err = copy_database(g.db(), copy)) {
      // A half-written file would block the next attempt at the same folder;
      // a journal left beside it would be taken for part of the next copy.
      for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(copy.string() + suffix, ec);
      return CommandResult::failure("فشل نسخ قاعدة البيانات: " + *err);
    }
    start_epoch(g.db());  // as after every wholesale change, readers start over
  }

  std::string error;
  std::optional<std::string> answer = integrity_answer(copy, error);
  if (!answer) return CommandResult::failure(error);
  if (!integrity_check_passed(*answer)) {
    fs::remove(copy, ec);
    return CommandResult::failure("فحص السلامة رفض النسخة الجديدة: " + *answer + " — لم يتم النقل.");
  }

  std::optional<fs::path> app_data = app.app_data_dir();
  if (!app_data) return CommandResult::failure("no home or data folder is set");
  if (!replace_file_bytes(*app_data / kPointerFileName, folder_text, ec))
    return CommandResult::failure("تعذر حفظ المسار الجديد: " + file_fault_text(ec));
  return CommandResult::text(copy.string());
}

}  // namespace

bool integrity_check_passed(const std::string& first_row) { return trim_unicode_space(first_row) == "ok"; }

void add_data_folder_commands(CommandTable& t) {
  t.emplace("get_data_paths", CommandEntry{CommandMode::sync, [](ArgReader& a) {
              DbState* db = a.db();
              const PathsState* paths = a.paths();
              if (a.failed()) return CommandResult::failure(a.failure());
              return get_data_paths(*db, *paths);
            }});
  t.emplace("set_backup_dir", CommandEntry{CommandMode::sync, [](ArgReader& a) {
              DbState* db = a.db();
              const std::string* dir = a.text("dir");
              if (a.failed()) return CommandResult::failure(a.failure());
              return set_backup_dir(*db, *dir);
            }});
  t.emplace("move_database", CommandEntry{CommandMode::sync, [](ArgReader& a) {
              AppHandle* app = a.app();
              DbState* db = a.db();
              const PathsState* paths = a.paths();
              const std::string* new_dir = a.text("newDir");
              if (a.failed()) return CommandResult::failure(a.failure());
              return move_database(*app, *db, *paths, *new_dir);
            }});
}

}  // namespace kavelo
