// A disk that fills up while an automatic backup or a database move writes:
// the process may not write any file beyond a few kilobytes (a file-size
// limit set for the test, which makes the kernel refuse the write as a full
// disk would). The live database stays whole, the command answers the
// error, and nothing half-written is left under a backup's or the
// database's name.
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

#include "collection_support.hpp"

using namespace kavelo::testing;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr rlim_t kLimit = 48 * 1024;

/* No file of this process grows beyond kLimit while it lives. */
class FileSizeLimit {
 public:
  FileSizeLimit() {
    old_handler_ = signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit tight = old_;
    tight.rlim_cur = kLimit;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t old_handler_;
};

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

/* A salon whose database file is larger than the limit, its log moved into
** the file so that nothing is left for the live connection to write. */
void fill(SchemaHost& host, int customers) {
  json rows = json::array();
  for (int i = 0; i < customers; ++i)
    rows.push_back({{"id", "c" + std::to_string(i)}, {"name", "زبون رقم " + std::to_string(i) + std::string(200, 'x')},
                    {"created_at", "2026-01-01T10:00:00.000Z"}});
  host.ok("bulk_insert", {{"collection", "customers"}, {"json", rows.dump()}});
  ASSERT_EQ(raw_sql(host.db(), "PRAGMA wal_checkpoint(TRUNCATE);"), "");
}

void expect_live_database_whole(SchemaHost& host, int customers) {
  EXPECT_EQ(raw_value(host.db(), "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(raw_value(host.db(), "SELECT count(*) FROM customers WHERE id LIKE 'c%'"), std::to_string(customers));
  host.insert("customers", {{"id", "after"}, {"name", "بعد الامتلاء"}, {"created_at", "2026-01-02T10:00:00.000Z"}});
  EXPECT_EQ(raw_value(host.db(), "SELECT name FROM customers WHERE id = 'after'"), "بعد الامتلاء");
}

}  // namespace

TEST(FullDisk, AnAutomaticBackupFailsWithoutLeavingAPartOrPruningTheGoodOnes) {
  SchemaHost host;
  fill(host, 50);
  const fs::path folder = host.dir() / "Backups";
  fs::create_directories(folder);
  const std::string older = "kavelo_pro_backup_1000000000.json";
  { std::ofstream(folder / older) << R"({"data":{}})"; }

  Answer a;
  {
    FileSizeLimit full;
    a = host.call("save_auto_backup", {{"json", std::string(4 * kLimit, ' ')}, {"keep", 1}});
  }
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.error, "القرص ممتلئ: " + std::make_error_code(std::errc::file_too_large).message());
  EXPECT_EQ(names_in(folder), std::set<std::string>{older}) << "no part file, and the older backup is not pruned";
  expect_live_database_whole(host, 50);

  Answer again = host.call("save_auto_backup", {{"json", R"({"data":{}})"}, {"keep", 1}});
  EXPECT_TRUE(again.ok) << again.error;
  EXPECT_EQ(again.value, 1);
}

TEST(FullDisk, AMoveFailsBeforeItPointsAnywhereAndLeavesNoCopy) {
  SchemaHost host;
  TempDir app_data, target;
  host.app.app_data = app_data.path();
  fill(host, 400);
  ASSERT_GT(fs::file_size(host.dir() / "kavelo_pro.db"), kLimit);

  Answer a;
  {
    FileSizeLimit full;
    a = host.call("move_database", {{"newDir", (target / "new").string()}});
  }
  EXPECT_FALSE(a.ok);
  EXPECT_TRUE(a.error.starts_with("فشل نسخ قاعدة البيانات: ")) << a.error;
  EXPECT_TRUE(names_in(target / "new").empty()) << "nothing of the copy stays under the database's name";
  EXPECT_FALSE(fs::exists(app_data / "db_location.txt"));
  expect_live_database_whole(host, 400);

  Answer again = host.call("move_database", {{"newDir", (target / "new").string()}});
  EXPECT_TRUE(again.ok) << again.error;
}

TEST(FullDisk, AFailedReplaceKeepsTheFileThatWasThere) {
  SchemaHost host;
  const fs::path file = host.dir() / "kavelo-pro-backup-2026-01-01.json";
  { std::ofstream(file) << "the earlier backup"; }
  Answer a;
  {
    FileSizeLimit full;
    a = host.call("write_text_file", {{"filePath", file.string()}, {"content", std::string(2 * kLimit, 'x')}});
  }
  EXPECT_FALSE(a.ok);
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the earlier backup");
  EXPECT_EQ(names_in(host.dir().path()).count(".kavelo-pro-backup-2026-01-01.json." + std::to_string(getpid()) + ".part"), 0u);
}

TEST(FullDisk, ABatchThatMeetsAFullDiskWritesNothing) {
  SchemaHost host;
  fill(host, 50);
  json steps = json::array();
  for (int i = 0; i < 100; ++i)
    steps.push_back({{"op", "insert"}, {"collection", "customers"},
                     {"row", {{"id", "big" + std::to_string(i)}, {"name", std::string(2000, 'x')}, {"created_at", "x"}}}});
  const json batch = {{"steps", steps}};
  Answer a;
  {
    FileSizeLimit full;
    a = host.call("write_batch", batch);
  }
  // The engine reports the file-size limit as a plain I/O error, told as a
  // failing disk; the log's write failed, so the batch is known not written.
  EXPECT_EQ(a.error, "تعذّرت القراءة من القرص أو الكتابة عليه: disk I/O error");
  EXPECT_EQ(raw_value(host.db(), "SELECT count(*) FROM customers WHERE id LIKE 'big%'"), "0");
  expect_live_database_whole(host, 50);

  // A database that may not grow is the engine's own full disk.
  ASSERT_EQ(raw_sql(host.db(), "PRAGMA max_page_count = " + raw_value(host.db(), "PRAGMA page_count")), "");
  EXPECT_EQ(host.call("write_batch", batch).error, "step 2: القرص ممتلئ: database or disk is full");
  EXPECT_EQ(raw_value(host.db(), "SELECT count(*) FROM customers WHERE id LIKE 'big%'"), "0");
}
