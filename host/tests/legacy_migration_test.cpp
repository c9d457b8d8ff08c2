// Carrying a portable installation's old database into its Data folder.
#include <fstream>

#include <gtest/gtest.h>

#include "lib/legacy_migration.hpp"
#include "test_support.hpp"

using namespace kavelo;
using kavelo::testing::TempDir;
namespace fs = std::filesystem;

namespace {

struct Folders {
  TempDir root;
  fs::path app_data = root / "appdata";
  fs::path data = root / "Data";
  Folders() {
    fs::create_directories(app_data);
    fs::create_directories(data);
  }
};

std::string count_rows(const fs::path& db_file) {
  auto db = std::move(std::get<0>(open_database(db_file)));
  auto g = db->lock();
  sqlite3_stmt* st = nullptr;
  std::string out = "no table";
  if (sqlite3_prepare_v2(g.db(), "SELECT count(*) FROM t", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    out = std::to_string(sqlite3_column_int(st, 0));
  sqlite3_finalize(st);
  return out;
}

}  // namespace

TEST(LegacyMigration, RowsOnlyInTheWriteAheadLogAreCarriedOver) {
  Folders f;
  // Keep the old connection open, with checkpoints off, so its rows stay in
  // the log while the carry-over runs.
  auto old = std::move(std::get<0>(open_database(f.app_data / "kavelo_pro.db")));
  auto g = old->lock();
  sqlite3_exec(g.db(), "PRAGMA wal_autocheckpoint=0; CREATE TABLE t(id TEXT); INSERT INTO t VALUES('a'),('b');",
               nullptr, nullptr, nullptr);
  ASSERT_GT(fs::file_size(f.app_data / "kavelo_pro.db-wal"), 0u);

  EXPECT_EQ(migrate_legacy_portable_data(f.app_data, f.data), std::nullopt);
  EXPECT_EQ(count_rows(f.data / "kavelo_pro.db"), "2");
  EXPECT_FALSE(fs::exists(f.data / "kavelo_pro.db.import"));
  EXPECT_TRUE(fs::exists(f.app_data / "kavelo_pro.db")) << "the old database stays";
}

TEST(LegacyMigration, NothingToDo) {
  {
    Folders f;  // neither folder has a database
    EXPECT_EQ(migrate_legacy_portable_data(f.app_data, f.data), std::nullopt);
    EXPECT_FALSE(fs::exists(f.data / "kavelo_pro.db"));
  }
  {
    Folders f;  // the data folder already has one: the old one is not copied over it
    std::ofstream(f.data / "kavelo_pro.db") << "";
    { auto db = std::move(std::get<0>(open_database(f.app_data / "kavelo_pro.db"))); }
    EXPECT_EQ(migrate_legacy_portable_data(f.app_data, f.data), std::nullopt);
    EXPECT_EQ(fs::file_size(f.data / "kavelo_pro.db"), 0u);
  }
}

TEST(LegacyMigration, ACorruptOldDatabaseLeavesNoCopyAndSaysWhy) {
  Folders f;
  std::ofstream(f.app_data / "kavelo_pro.db", std::ios::binary) << std::string(8192, 'x');
  std::ofstream(f.data / "kavelo_pro.db.import") << "left by an earlier attempt";
  auto message = migrate_legacy_portable_data(f.app_data, f.data);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->rfind("نسخ القاعدة القديمة: ", 0), 0u) << *message;
  EXPECT_FALSE(fs::exists(f.data / "kavelo_pro.db"));
  EXPECT_FALSE(fs::exists(f.data / "kavelo_pro.db.import"));
}

TEST(LegacyMigration, ACopyThatFailsTheIntegrityCheckIsRemoved) {
  Folders f;
  {
    auto db = std::move(std::get<0>(open_database(f.app_data / "kavelo_pro.db")));
    auto g = db->lock();
    sqlite3_exec(g.db(),
                 "PRAGMA journal_mode=DELETE; CREATE TABLE t(id TEXT); CREATE INDEX ti ON t(id);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<500)"
                 "INSERT INTO t SELECT printf('%080d', i) FROM n;",
                 nullptr, nullptr, nullptr);
  }
  // Break the header of a b-tree page in the middle of the file: the pages
  // still copy as they are, and the check then finds the damage.
  {
    std::fstream file(f.app_data / "kavelo_pro.db", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(4096 * 3);
    file << std::string(8, '\xff');
  }
  auto message = migrate_legacy_portable_data(f.app_data, f.data);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->rfind("فحص سلامة القاعدة المهاجرة فشل: ", 0), 0u) << *message;
  EXPECT_GT(message->size(), std::string("فحص سلامة القاعدة المهاجرة فشل: ").size());
  EXPECT_FALSE(fs::exists(f.data / "kavelo_pro.db.import"));
  EXPECT_FALSE(fs::exists(f.data / "kavelo_pro.db"));
}
