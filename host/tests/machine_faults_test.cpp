// Faults of the machine under the host: the database file gone or replaced
// while the program runs, a commit that fails once the log may hold it, and
// the Arabic sentence that names a full disk, a read-only file, a failing
// disk or a missing file before the system's own text.
#include <fstream>

#include <gtest/gtest.h>

#include "collection_support.hpp"
#include "failing_log.hpp"
#include "lib/fault_text.hpp"

using namespace kavelo;
using namespace kavelo::testing;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

const json kRow = {{"id", "c9"}, {"name", "زبون"}, {"created_at", "x"}};

/* One of every kind of write the page sends. */
const struct {
  const char* command;
  json args;
} kWrites[] = {
    {"insert_row", {{"collection", "customers"}, {"json", kRow.dump()}}},
    {"update_row", {{"collection", "customers"}, {"id", "walk_in"}, {"json", R"({"name":"x"})"}}},
    {"bulk_insert", {{"collection", "customers"}, {"json", json::array({kRow}).dump()}}},
    {"delete_row", {{"collection", "customers"}, {"id", "walk_in"}}},
    {"bulk_delete", {{"collection", "customers"}, {"json", R"(["walk_in"])"}}},
    {"clear_collection", {{"collection", "customers"}}},
    {"write_batch", {{"steps", {{{"op", "insert"}, {"collection", "customers"}, {"row", kRow}}}}}},
    {"set_setting", {{"key", "salon_name"}, {"value", "x"}}},
    {"restore_backup", {{"json", json{{"customers", json::array({kRow})}}.dump()}}},
    {"load_demo_scenario", json::object()},
    {"wipe_business_data", json::object()},
};

/* A host whose demo file holds one customer. */
class FaultHost : public SchemaHost {
 public:
  FaultHost() {
    app.resources = resources_.path();
    fs::create_directories(resources_ / "resources");
    std::ofstream(resources_ / "resources" / "aleppo-demo.json")
        << json{{"data", {{"customers", json::array({kRow})}}}}.dump();
  }

 private:
  TempDir resources_;
};

}  // namespace

TEST(ReplacedDatabase, EveryWriteIsRefusedOnceTheFileAtTheDataPathIsNotTheOneOpen) {
  const struct {
    const char* name;
    void (*fault)(const fs::path& dir);
  } faults[] = {
      {"the data folder deleted", [](const fs::path& dir) { fs::remove_all(dir); }},
      {"the database file replaced",
       [](const fs::path& dir) {
         std::ofstream(dir / "other.db") << "another file";
         fs::rename(dir / "other.db", dir / "kavelo_pro.db");
       }},
  };
  for (const auto& f : faults) {
    FaultHost host;
    ASSERT_TRUE(host.call("insert_row", {{"collection", "customers"}, {"json", R"({"id":"c1","name":"a","created_at":"x"})"}}).ok);
    f.fault(host.dir().path());
    for (const auto& w : kWrites) {
      Answer a = host.call(w.command, w.args);
      EXPECT_FALSE(a.ok) << f.name << ": " << w.command;
      EXPECT_EQ(a.error, kDatabaseFileReplaced) << f.name << ": " << w.command;
    }
    // Nothing of the refused writes is there, and the connection still reads.
    EXPECT_EQ(raw_value(host.db(), "SELECT group_concat(id) FROM (SELECT id FROM customers ORDER BY id)"), "c1,walk_in")
        << f.name;
    EXPECT_EQ(raw_value(host.db(), "SELECT count(*) FROM application_settings WHERE key = 'salon_name'"), "0") << f.name;
    EXPECT_TRUE(host.call("cash_totals", {{"before", nullptr}}).ok) << f.name << ": a read that fills TEMP tables";
  }
}

TEST(ReplacedDatabase, WritesGoOnAfterTheProgramMovesItsOwnDatabase) {
  SchemaHost host;
  TempDir app_data, target;
  host.app.app_data = app_data.path();
  ASSERT_TRUE(host.call("move_database", {{"newDir", (target / "new").string()}}).ok);
  // The running connection stays on the file it opened, which is still where it was.
  EXPECT_TRUE(host.call(kWrites[0].command, kWrites[0].args).ok);
}

TEST(FaultTexts, NameTheMachinesFaultBeforeTheSystemsText) {
  const struct {
    int code, system_errno;
    const char* message;
    const char* text;
  } engine[] = {
      {SQLITE_FULL, 0, "database or disk is full", "القرص ممتلئ: database or disk is full"},
      {SQLITE_IOERR_WRITE, EFBIG, "disk I/O error", "القرص ممتلئ: disk I/O error"},
      {SQLITE_IOERR_WRITE, EIO, "disk I/O error", "تعذّرت القراءة من القرص أو الكتابة عليه: disk I/O error"},
      {SQLITE_IOERR_FSYNC, 0, "disk I/O error", "تعذّرت القراءة من القرص أو الكتابة عليه: disk I/O error"},
      {SQLITE_IOERR_SHMSIZE, ENOSPC, "disk I/O error", "القرص ممتلئ: disk I/O error"},
      {SQLITE_IOERR_NOMEM, 0, "out of memory", "الذاكرة لا تكفي: out of memory"},
      {SQLITE_NOMEM, 0, "out of memory", "الذاكرة لا تكفي: out of memory"},
      {SQLITE_CORRUPT, 0, "database disk image is malformed", "ملف قاعدة البيانات تالف: database disk image is malformed"},
      {SQLITE_NOTADB, 0, "file is not a database", "ملف قاعدة البيانات تالف: file is not a database"},
      {SQLITE_BUSY, 0, "database is locked", "قاعدة البيانات مشغولة ببرنامج آخر: database is locked"},
      {SQLITE_PERM, 0, "access permission denied", "لا صلاحية للوصول إلى الملف أو المجلد: access permission denied"},
      {SQLITE_READONLY, 0, "attempt to write a readonly database",
       "الملف أو المجلد للقراءة فقط: attempt to write a readonly database"},
      {SQLITE_READONLY_DIRECTORY, 0, "attempt to write a readonly database",
       "الملف أو المجلد للقراءة فقط: attempt to write a readonly database"},
      {SQLITE_CANTOPEN, ENOENT, "unable to open database file", "الملف أو المجلد غير موجود: unable to open database file"},
      {SQLITE_READONLY_DBMOVED, 0, "attempt to write a readonly database", kDatabaseFileReplaced},
      {SQLITE_CONSTRAINT_UNIQUE, 0, "UNIQUE constraint failed: customers.id", "UNIQUE constraint failed: customers.id"},
      {SQLITE_CONSTRAINT_FOREIGNKEY, 0, "FOREIGN KEY constraint failed", "FOREIGN KEY constraint failed"},
      {SQLITE_ERROR, 0, "no such column: nope", "no such column: nope"},
      {SQLITE_TOOBIG, 0, "string or blob too big", "string or blob too big"},
  };
  for (const auto& c : engine) EXPECT_EQ(engine_fault_text(c.code, c.system_errno, c.message), c.text) << c.code;

  const struct {
    std::errc code;
    const char* cause;  // nullptr: the system's text alone
  } files[] = {
      {std::errc::no_space_on_device, "القرص ممتلئ"},
      {std::errc::file_too_large, "القرص ممتلئ"},
      {std::errc::read_only_file_system, "الملف أو المجلد للقراءة فقط"},
      {std::errc::permission_denied, "لا صلاحية للوصول إلى الملف أو المجلد"},
      {std::errc::no_such_file_or_directory, "الملف أو المجلد غير موجود"},
      {std::errc::io_error, "تعذّرت القراءة من القرص أو الكتابة عليه"},
      {std::errc::is_a_directory, nullptr},
  };
  for (const auto& c : files) {
    const std::error_code ec = std::make_error_code(c.code);
    EXPECT_EQ(file_fault_text(ec), c.cause ? std::string(c.cause) + ": " + ec.message() : ec.message());
  }
}

TEST(FaultTexts, AReadOnlyDatabaseReachesTheCommandsAnswer) {
  SchemaHost host;
  ASSERT_EQ(raw_sql(host.db(), "PRAGMA query_only = 1"), "");
  EXPECT_EQ(host.call(kWrites[0].command, kWrites[0].args).error,
            "الملف أو المجلد للقراءة فقط: attempt to write a readonly database");
}

namespace {

/* A checkout's kind of batch: two new rows and a change of a stored one. */
const json kBatch = {
    {"steps",
     {{{"op", "insert"}, {"collection", "customers"}, {"row", {{"id", "b1"}, {"name", "أ"}, {"created_at", "x"}}}},
      {{"op", "insert"}, {"collection", "customers"}, {"row", {{"id", "b2"}, {"name", "ب"}, {"created_at", "x"}}}},
      {{"op", "update"}, {"collection", "customers"}, {"id", "walk_in"}, {"changes", {{"name", "بعد"}}}}}}};
constexpr const char* kBatchState =
    "SELECT (SELECT count(*) FROM customers WHERE id IN ('b1', 'b2')) || '/' ||"
    " (SELECT name FROM customers WHERE id = 'walk_in')";
constexpr const char* kBatchWritten = "2/بعد";

/* What the next start finds when the program ends now as a power cut ends
** it: the file and its log as they are, the log's index gone. */
struct NextStart {
  std::string integrity, batch;
  bool writes = false;
};
NextStart after_a_crash(const fs::path& dir) {
  TempDir next;
  for (const std::string suffix : {"", "-wal"}) {
    const fs::path from = dir / (kDatabaseFileName + suffix);
    if (fs::exists(from)) fs::copy_file(from, next / (kDatabaseFileName + suffix));
  }
  auto db = std::move(std::get<0>(open_database(next / kDatabaseFileName)));
  return {raw_value(*db, "PRAGMA integrity_check"), raw_value(*db, kBatchState),
          raw_sql(*db, "INSERT INTO customers (id, name, created_at) VALUES ('n1', 'n', 'x')").empty()};
}

/* Once a commit's outcome is unknown nothing is written, the database
** move included, and the reads still answer. */
void expect_writes_refused(FaultHost& host, const std::string& where) {
  for (const auto& w : kWrites) EXPECT_EQ(host.call(w.command, w.args).error, kOutcomeUnknown) << where << ": " << w.command;
  TempDir target;
  EXPECT_EQ(host.call("move_database", {{"newDir", (target / "new").string()}}).error, kOutcomeUnknown) << where;
  EXPECT_TRUE(host.call("get_all", {{"collection", "customers"}}).ok) << where;
  EXPECT_TRUE(host.call("cash_totals", {{"before", nullptr}}).ok) << where << ": a read that fills TEMP tables";
}

const json kEarlier = {{"id", "e1"}, {"name", "قبل"}, {"created_at", "x"}};

const struct {
  const char* name;
  void (*prepare)(SchemaHost& host);
} kLogStates[] = {
    {"a log holding earlier writes", [](SchemaHost& host) { host.insert("customers", kEarlier); }},
    {"a log a checkpoint has just emptied",
     [](SchemaHost& host) {
       host.insert("customers", kEarlier);
       EXPECT_EQ(raw_sql(host.db(), "PRAGMA wal_checkpoint(TRUNCATE)"), "");
     }},
};

}  // namespace

// Every write and every sync of the log during a batch's commit fails in
// turn, once or from then on, as an I/O error or a full disk; then the
// program is ended as a power cut would end it and started again.
TEST(UnknownOutcome, NoBatchAnsweredAsFailedIsFoundAtTheNextStart) {
  for (const auto& state : kLogStates) {
    int calls = 0;
    {
      FailingLog disk;
      FaultHost host;
      state.prepare(host);
      disk.arm({});
      host.ok("write_batch", kBatch);
      calls = disk.calls();
    }
    ASSERT_GE(calls, 2) << state.name;
    bool met_sync = false;
    for (bool disk_full : {false, true})
      for (bool sticky : {false, true})
        for (int at = 1; at <= calls; ++at) {
          const std::string where = std::string(state.name) + ", call " + std::to_string(at) +
                                    (sticky ? " on" : "") + (disk_full ? ", disk full" : ", I/O error");
          FailingLog disk;
          FaultHost host;
          state.prepare(host);
          const std::string before = raw_value(host.db(), kBatchState);
          disk.arm({at, sticky, disk_full});
          Answer a = host.call("write_batch", kBatch);
          ASSERT_FALSE(a.ok) << where;
          const bool unknown = a.error.starts_with(kOutcomeUnknown);
          if (disk.failed_a_sync()) {
            met_sync = true;
            EXPECT_TRUE(unknown) << where << ": " << a.error;
          }
          if (unknown) {
            EXPECT_EQ(a.error, outcome_unknown_text("disk I/O error")) << where;
            expect_writes_refused(host, where);
          } else {
            EXPECT_EQ(a.error, disk_full ? "القرص ممتلئ: database or disk is full"
                                         : "تعذّرت القراءة من القرص أو الكتابة عليه: disk I/O error")
                << where;
          }
          disk.disarm();
          const NextStart next = after_a_crash(host.dir().path());
          EXPECT_EQ(next.integrity, "ok") << where;
          EXPECT_TRUE(next.writes) << where;
          if (unknown) EXPECT_TRUE(next.batch == before || next.batch == kBatchWritten) << where << ": " << next.batch;
          else EXPECT_EQ(next.batch, before) << where << ": answered as failed, yet the next start finds it";
          // A write whose failure is known stops nothing: the disk may have recovered.
          if (!unknown) EXPECT_TRUE(host.call(kWrites[0].command, kWrites[0].args).ok) << where;
        }
    EXPECT_TRUE(met_sync) << state.name;
  }
}

TEST(UnknownOutcome, EveryKindOfWriteWhoseSyncFailsAsksForARestart) {
  for (const auto& w : kWrites) {
    FailingLog disk;
    FaultHost host;
    disk.arm({.at = 1, .syncs_only = true});
    EXPECT_EQ(host.call(w.command, w.args).error, outcome_unknown_text("disk I/O error")) << w.command;
    disk.disarm();
    EXPECT_EQ(host.call("set_setting", {{"key", "after"}, {"value", "x"}}).error, kOutcomeUnknown) << w.command;
  }
  // A commit whose failure no command read is taken as unknown too.
  FailingLog disk;
  FaultHost host;
  disk.arm({.at = 1, .syncs_only = true});
  EXPECT_NE(raw_sql(host.db(), "INSERT INTO customers (id, name, created_at) VALUES ('r1', 'r', 'x')"), "");
  disk.disarm();
  EXPECT_EQ(host.call(kWrites[0].command, kWrites[0].args).error, kOutcomeUnknown);
}
