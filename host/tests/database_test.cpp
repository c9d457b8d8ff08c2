// The connection settings every command relies on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "db/kept_stretches.hpp"
#include "lib/db_state.hpp"
#include "test_support.hpp"

using kavelo::DbState;
using kavelo::open_database;
using kavelo::SqliteError;
using kavelo::testing::TempDir;

namespace {

// Gives the first column of the first row as text. No row, a NULL value and a failed prepare all
// give "", the last after recording a test failure, so an expected "" does not tell an empty
// result from NULL.
std::string one_text(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  std::string out;
  if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
    out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  return out;
}

}  // namespace

TEST(Database, OpensWithWriteAheadLogForeignKeysAndBusyTimeout) {
  TempDir dir;
  auto opened = open_database(dir / "kavelo_pro.db");
  // The result is either the open state or the error. It is asserted before std::get, which would
  // throw on the wrong one.
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<DbState>>(opened));
  auto& db = *std::get<0>(opened);
  auto g = db.lock();
  EXPECT_EQ(one_text(g.db(), "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(one_text(g.db(), "PRAGMA foreign_keys"), "1");
  // In milliseconds: a statement that meets another connection's lock retries for up to five
  // seconds before it reports busy.
  EXPECT_EQ(one_text(g.db(), "PRAGMA busy_timeout"), "5000");
  EXPECT_TRUE(std::filesystem::exists(dir / "kavelo_pro.db"));
}

TEST(Database, DoubleQuotedUnknownNameIsAnErrorNotAString) {
  TempDir dir;
  auto db = std::move(std::get<0>(open_database(dir / "kavelo_pro.db")));
  auto g = db->lock();
  // The table has to exist, or each statement would fail for want of it. By default SQLite may
  // read an unknown double-quoted name as a string, so a misspelt column would quietly compare or
  // store its own name.
  ASSERT_EQ(sqlite3_exec(g.db(), "CREATE TABLE t(id TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
  for (const char* sql : {"SELECT \"no_such_column\" FROM t", "INSERT INTO t(id) VALUES(\"x\")",
                          "SELECT id FROM t WHERE id = \"x\""}) {
    SCOPED_TRACE(sql);
    char* err = nullptr;
    EXPECT_NE(sqlite3_exec(g.db(), sql, nullptr, nullptr, &err), SQLITE_OK);
    ASSERT_NE(err, nullptr);
    EXPECT_NE(std::string(err).find("no such column"), std::string::npos) << err;
    // sqlite3_exec allocates the message, and the caller has to free it with sqlite3_free.
    sqlite3_free(err);
  }
}

TEST(Database, ExtendedResultCodesAreOn) {
  TempDir dir;
  auto db = std::move(std::get<0>(open_database(dir / "kavelo_pro.db")));
  auto g = db->lock();
  sqlite3_exec(g.db(), "CREATE TABLE p(id TEXT PRIMARY KEY)", nullptr, nullptr, nullptr);
  sqlite3_exec(g.db(), "INSERT INTO p VALUES('a')", nullptr, nullptr, nullptr);
  // The second 'a' breaks the primary key. Without extended codes the result would be the plain
  // SQLITE_CONSTRAINT, which does not say which kind of constraint failed.
  EXPECT_EQ(sqlite3_exec(g.db(), "INSERT INTO p VALUES('a')", nullptr, nullptr, nullptr),
            SQLITE_CONSTRAINT_PRIMARYKEY);
}

TEST(Database, OpenFailureGivesTheEngineError) {
  TempDir dir;
  // SQLite creates a missing file but not a missing folder, so the open fails and the error
  // alternative is returned.
  auto opened = open_database(dir / "missing-folder" / "kavelo_pro.db");
  ASSERT_TRUE(std::holds_alternative<SqliteError>(opened));
  EXPECT_EQ(std::get<SqliteError>(opened).code, SQLITE_CANTOPEN);
  EXPECT_FALSE(std::get<SqliteError>(opened).message.empty());
}

TEST(Database, ReleasingTheLockRollsBackAnOpenTransaction) {
  TempDir dir;
  auto db = std::move(std::get<0>(open_database(dir / "kavelo_pro.db")));
  {
    auto g = db->lock();
    sqlite3_exec(g.db(), "CREATE TABLE t(id TEXT)", nullptr, nullptr, nullptr);
    // The block ends with the transaction still open, and giving up the guard has to undo it.
    // Otherwise the next holder of the lock would carry on inside someone else's half-finished
    // work.
    sqlite3_exec(g.db(), "BEGIN DEFERRED; INSERT INTO t VALUES('half-done');", nullptr, nullptr, nullptr);
  }
  auto g = db->lock();
  // Nonzero means no transaction is open. The table was created before BEGIN and so was committed
  // on its own: it is still there to be counted, and only the row is gone.
  EXPECT_TRUE(sqlite3_get_autocommit(g.db()));
  EXPECT_EQ(one_text(g.db(), "SELECT count(*) FROM t"), "0");
}

TEST(Database, ABuildsHoldWaitsForTheCommandsQuietYetNotForever) {
  TempDir dir;
  auto db = std::move(std::get<0>(open_database(dir / "kavelo_pro.db")));
  // Read before the command takes the lock, so the span measured below covers at least the time
  // since that command ended, and comparing it with kQuiet cannot fail through the clock being
  // read late.
  const auto before_end = std::chrono::steady_clock::now();
  { auto command = db->lock(); }
  { auto build = db->lock_when_quiet(); }
  EXPECT_GE(std::chrono::steady_clock::now() - before_end, DbState::kQuiet) << "a hold came between a click's commands";

  // Commands back to back, never quiet: the build's hold still comes, while they go on.
  std::atomic<bool> built = false;
  // The loop stops only after the build has had its hold, so a lock_when_quiet that insisted on
  // real quiet would hang the test here.
  std::thread commands([&] {
    while (!built) auto command = db->lock();
  });
  { auto build = db->lock_when_quiet(); }
  built = true;
  commands.join();
}

TEST(Database, AFillLetsACommandInAfterTheShareItIsWriting) {
  TempDir dir;
  auto db = std::move(std::get<0>(open_database(dir / "kavelo_pro.db")));
  const char* const tables[] = {"filled"};
  const char* const triggers[] = {"filled_insert"};  // none: the table is no kept total while it fills
  std::atomic<std::size_t> written = 0, seen = 0;
  std::thread command;
  // Fills ten shares of kEntriesPerHold entries, each call of the lambda writing the range
  // from..to. The command starts during the third share, so it should see 3 shares written; 4 or
  // more would mean that the fill took the lock again ahead of the waiting command.
  auto filled = kavelo::fill_in_holds(
      *db, {tables, triggers}, "CREATE TEMP TABLE filled (n);", 10 * kavelo::kEntriesPerHold,
      [&](sqlite3*, std::size_t from, std::size_t to) -> std::optional<std::string> {
        if (from == 2 * kavelo::kEntriesPerHold) {
          // The lambda runs while the fill holds the lock, so this thread blocks at once. The
          // share is not finished until lock_wanted reports the waiter, which makes the outcome
          // independent of how quickly the thread starts.
          command = std::thread([&] {
            auto g = db->lock();
            seen = written.load();
          });
          while (!db->lock_wanted()) std::this_thread::yield();
        }
        written = to;
        return std::nullopt;
      });
  // Joined before seen is read, as the command may still be running when the fill returns.
  command.join();
  ASSERT_TRUE(std::holds_alternative<bool>(filled));
  EXPECT_TRUE(std::get<bool>(filled));
  EXPECT_EQ(seen, 3 * kavelo::kEntriesPerHold) << "the command waited for more than the share being written";
}
