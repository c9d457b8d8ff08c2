// The data folder as the settings page sees it: locations, the automatic
// backup folder, and moving the database to another folder.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "collection_support.hpp"
#include "commands/data_folder.hpp"

using namespace kavelo::testing;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Expected errors take their system half from the standard library, so only the Arabic prefix is
// spelled out in the cases.
std::string os_text(std::errc e) { return std::make_error_code(e).message(); }

// Reads the bytes unchanged. A file that cannot be opened gives "", so callers comparing with a
// non-empty text also fail on a missing file.
std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void touch(const fs::path& p) { std::ofstream(p) << "x"; }

// The reference is to the state the commands themselves read: flags set through it show up in
// their answers. The pointer is dereferenced unchecked, so the fixture must already hold a
// PathsState.
kavelo::PathsState& paths_of(HostFixture& host) { return *host.state().get<kavelo::PathsState>(); }

/* Rows of table t in the database file, read on a connection of its own;
** -1 when the table cannot be read. */
int rows_in(const fs::path& file) {
  sqlite3* db = nullptr;
  int n = -1;
  // Opened without the create flag, so a missing file fails here and leaves n at -1 instead of
  // becoming a new empty database.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
  }
  // SQLite usually hands back a handle even when opening fails, so the close is outside the
  // success branch; closing a null handle does nothing.
  sqlite3_close_v2(db);
  return n;
}

}  // namespace

TEST(GetDataPaths, AnswersThePathsAndTheBackupFolderFromTheTrimmedSetting) {
  struct Case {
    const char* name;
    std::optional<std::string> setting;
    std::string backup_dir;  // "" for the data folder's Backups
  } cases[] = {
      {"no setting", std::nullopt, ""},
      {"spaces only", "  \t ", ""},
      {"trimmed, need not exist", "  /nowhere/نسخ \n", "/nowhere/نسخ"},
  };
  for (const auto& c : cases) {
    SchemaHost host;
    // Set against what a working folder would give, so the expected true can only come from the
    // stored state and not from a fresh look at the disk.
    paths_of(host).pointer_broken = true;
    // Written by raw SQL so that the padding reaches the table; set_backup_dir would trim it
    // first. The value is spliced into the statement, so a case must not contain a single quote.
    if (c.setting)
      ASSERT_EQ(raw_sql(host.db(), "INSERT INTO application_settings (key, value) VALUES ('backup_dir', '" +
                                       *c.setting + "')"),
                "");
    Answer a = host.call("get_data_paths");
    ASSERT_TRUE(a.ok) << c.name << ": " << a.error;
    json expected = {{"db_path", (host.dir() / "kavelo_pro.db").string()},
                     {"data_root", host.dir().path().string()},
                     {"backup_dir", c.backup_dir.empty() ? (host.dir() / "Backups").string() : c.backup_dir},
                     {"is_portable", false},
                     {"pointer_broken", true}};
    // The command answers with a string holding JSON text, not with an object. Parsing it first
    // makes the order of the members irrelevant.
    EXPECT_EQ(json::parse(a.value.get<std::string>()), expected) << c.name;
    EXPECT_FALSE(fs::exists(host.dir() / "Backups")) << c.name << ": nothing is created";
  }
}

TEST(SetBackupDir, RefusesAndKeepsTheSettingUnlessTheFolderIsWritable) {
  struct Case {
    const char* name;
    std::string dir;  // relative to the host's folder unless blank
    std::string error;
  } cases[] = {
      {"blank", " \t\n", "المجلد فارغ"},
      {"under a file", "file/sub", "تعذر إنشاء/فتح المجلد: " + os_text(std::errc::not_a_directory)},
      {"probe cannot be written", "probe_blocked", "المجلد غير قابل للكتابة: " + os_text(std::errc::is_a_directory)},
  };
  for (const auto& c : cases) {
    SchemaHost host;
    touch(host.dir() / "file");
    // A folder under the probe's own name makes writing the probe fail with is_a_directory. Unlike
    // removed write permission, this also works when the tests run as root.
    fs::create_directories(host.dir() / "probe_blocked" / ".kavelo_write_test");
    host.ok("set_setting", {{"key", "backup_dir"}, {"value", "old"}});
    // A blank case is passed as it stands, because joining it to the host's folder would turn it
    // into a usable path.
    std::string dir = c.dir.find_first_not_of(" \t\n") == std::string::npos ? c.dir : (host.dir() / c.dir).string();
    Answer a = host.call("set_backup_dir", {{"dir", dir}});
    EXPECT_FALSE(a.ok) << c.name;
    EXPECT_EQ(a.error, c.error) << c.name;
    // The value "old" stored above must survive, so the command may write the setting only after
    // the folder has passed its checks.
    EXPECT_EQ(raw_value(host.db(), "SELECT value FROM application_settings WHERE key = 'backup_dir'"), "old")
        << c.name;
  }
}

TEST(SetBackupDir, CreatesTheFolderAndStoresItTrimmed) {
  SchemaHost host;
  // Both rounds share one host: "first/a" needs its parent created as well, and "second" must
  // replace the setting left by the first round.
  for (const char* sub : {"first/a", "second"}) {
    const fs::path folder = host.dir() / sub;
    Answer a = host.call("set_backup_dir", {{"dir", "  " + folder.string() + " \n"}});
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.value, nullptr);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(folder / ".kavelo_write_test")) << "the probe is removed";
    EXPECT_EQ(raw_value(host.db(), "SELECT value FROM application_settings WHERE key = 'backup_dir'"),
              folder.string());
  }
}

TEST(MoveDatabase, RefusesBeforeCopyingOrPointingAnywhere) {
  const std::string portable =
      "في الوضع المحمول تُحفظ البيانات بجانب ملف البرنامج. انقل مجلد البرنامج كاملاً بدلاً من ذلك.";
  // The two portable cases fix the order of the checks: a blank folder in portable mode gets the
  // portable message, not the blank one. A folder held by another program gets the same text as
  // one that already contains a database.
  struct Case {
    const char* name;
    bool portable;
    std::string dir;  // relative to the host's folder; "=" for the folder itself
    std::string error;
    bool held_elsewhere = false;  // another program runs on the new folder
  } cases[] = {
      {"portable, whatever the folder", true, "fresh", portable},
      {"portable, blank", true, "  ", portable},
      {"blank", false, " \t ", "لم يتم اختيار مجلد"},
      {"under a file", false, "file/sub", "تعذر إنشاء المجلد الجديد: " + os_text(std::errc::not_a_directory)},
      {"same folder, trailing separator", false, "=", "المجلد الجديد هو نفسه المجلد الحالي — اختر مكاناً آخر."},
      {"a database already there", false, "taken",
       "يوجد ملف قاعدة بيانات بالفعل في المجلد الجديد. اختر مجلداً فارغاً حفاظاً على البيانات."},
      {"another program on the folder", false, "held",
       "يوجد ملف قاعدة بيانات بالفعل في المجلد الجديد. اختر مجلداً فارغاً حفاظاً على البيانات.", true},
  };
  for (const auto& c : cases) {
    HostFixture host;
    TempDir app_data;
    host.app.app_data = app_data.path();
    paths_of(host).is_portable = c.portable;
    host.app.folder_taken = c.held_elsewhere;
    touch(host.dir() / "file");
    fs::create_directories(host.dir() / "taken");
    // One byte that is no database at all: the file's name alone is enough to refuse the folder,
    // and the bytes are compared again afterwards to show nothing was written over them.
    touch(host.dir() / "taken" / "kavelo_pro.db");
    // The "=" case gets a trailing slash, so its text differs from the host's folder though both
    // name the same place; a plain comparison of the strings would let it through.
    std::string dir = c.dir == "=" ? host.dir().path().string() + "/"
                      : c.dir.find_first_not_of(" \t") == std::string::npos ? c.dir
                                                                          : (host.dir() / c.dir).string();
    Answer a = host.call("move_database", {{"newDir", dir}});
    EXPECT_FALSE(a.ok) << c.name;
    EXPECT_EQ(a.error, c.error) << c.name;
    // Refusals must leave no trace: no new folder in the portable case, no database in the held
    // folder and no pointer file for the next start to follow.
    EXPECT_FALSE(fs::exists(host.dir() / "fresh")) << c.name;
    EXPECT_FALSE(fs::exists(host.dir() / "held" / "kavelo_pro.db")) << c.name;
    EXPECT_EQ(file_text(host.dir() / "taken" / "kavelo_pro.db"), "x") << c.name;
    EXPECT_FALSE(fs::exists(app_data / "db_location.txt")) << c.name;
  }
}

TEST(MoveDatabase, CopiesEveryCommittedRowAndPointsTheNextStartThere) {
  HostFixture host;
  TempDir app_data, target;
  host.app.app_data = app_data.path();
  // A reader holding an old snapshot keeps the checkpoint from moving the
  // rows into the file: they are only in the write-ahead log.
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open((host.dir() / "kavelo_pro.db").c_str(), &reader), SQLITE_OK);
  // BEGIN alone takes no snapshot in SQLite; the SELECT after it starts the read. It has to run
  // before the table is created, or the reader would not hold back the log.
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(raw_sql(host.db(), "CREATE TABLE t(x); INSERT INTO t VALUES (1), (2), (3);"), "");
  { sqlite3_busy_timeout(host.db().lock().db(), 0); }

  const fs::path folder = target / "نقل";
  Answer a = host.call("move_database", {{"newDir", "  " + folder.string() + "\n"}});
  ASSERT_TRUE(a.ok) << a.error;
  // The answer names the database file, while the pointer file holds only the folder, without the
  // padding of the argument and without a line end.
  EXPECT_EQ(a.value, (folder / "kavelo_pro.db").string());
  EXPECT_EQ(file_text(app_data / "db_location.txt"), folder.string());
  EXPECT_EQ(rows_in(folder / "kavelo_pro.db"), 3);
  EXPECT_EQ(host.app.held, std::vector<fs::path>{folder}) << "no other start may open the new folder first";

  TempDir plain;  // the file alone, as a plain file copy would have taken it
  fs::copy_file(host.dir() / "kavelo_pro.db", plain / "kavelo_pro.db");
  // Compared with "not 3" because the table itself may be absent from the bare file, in which case
  // rows_in gives -1 rather than a smaller count.
  EXPECT_NE(rows_in(plain / "kavelo_pro.db"), 3) << "the rows were only in the log";
  // Closed only after the plain copy is taken, since its snapshot is what keeps the rows out of
  // the main file.
  sqlite3_close_v2(reader);

  // The fourth row goes to the old database: it counts 4 afterwards while the copy still counts 3.
  // The move therefore takes effect at the next start, not in the running program.
  EXPECT_EQ(raw_sql(host.db(), "INSERT INTO t VALUES (4)"), "") << "the running connection stays in use";
  EXPECT_EQ(raw_value(host.db(), "SELECT count(*) FROM t"), "4");
  EXPECT_EQ(rows_in(folder / "kavelo_pro.db"), 3);
}

TEST(MoveDatabase, AFailedPointerWriteLeavesTheCheckedCopy) {
  HostFixture host;
  TempDir target;
  // The pointer file cannot be created inside a folder that does not exist, while the new data
  // folder beside it can be, so the command gets through the copy and fails only at the pointer.
  host.app.app_data = target / "no_such_folder";
  Answer a = host.call("move_database", {{"newDir", (target / "new").string()}});
  EXPECT_EQ(a.error, "تعذر حفظ المسار الجديد: الملف أو المجلد غير موجود: " + os_text(std::errc::no_such_file_or_directory));
  EXPECT_TRUE(fs::exists(target / "new" / "kavelo_pro.db"));
}

TEST(MoveDatabase, OnlyTheEnginesAllClearPassesTheIntegrityCheck) {
  // Surrounding white space is ignored, but the rest must be exactly "ok" in lower case. Searching
  // for "ok" would wrongly accept the fourth row, which reports a missing index entry and merely
  // ends in that word, and an empty answer is no pass either.
  const std::pair<const char*, bool> cases[] = {
      {"ok", true},
      {" ok\n", true},
      {"OK", false},
      {"row 3 missing from index idx_x ... ok", false},
      {"*** in database main ***\nPage 5: btreeInitPage() returns error code 11", false},
      {"", false},
  };
  for (const auto& [row, pass] : cases) EXPECT_EQ(kavelo::integrity_check_passed(row), pass) << row;
}
