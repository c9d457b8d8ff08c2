// Faults of the machine under the host: the database file gone or replaced
// while the program runs, and the Arabic sentence that names a full disk, a
// read-only file or a missing one before the system's own text.
#include <fstream>

#include <gtest/gtest.h>

#include "collection_support.hpp"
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
    {"write_batch", {{"steps", {{{"op", "insert"}, {"collection", "customers"}, {"row", kRow}}}}}},
    {"set_setting", {{"key", "salon_name"}, {"value", "x"}}},
    {"restore_backup", {{"json", json{{"customers", json::array({kRow})}}.dump()}}},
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
    SchemaHost host;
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
      {SQLITE_IOERR_WRITE, EIO, "disk I/O error", "disk I/O error"},
      {SQLITE_READONLY, 0, "attempt to write a readonly database",
       "الملف أو المجلد للقراءة فقط: attempt to write a readonly database"},
      {SQLITE_READONLY_DIRECTORY, 0, "attempt to write a readonly database",
       "الملف أو المجلد للقراءة فقط: attempt to write a readonly database"},
      {SQLITE_CANTOPEN, ENOENT, "unable to open database file", "الملف أو المجلد غير موجود: unable to open database file"},
      {SQLITE_READONLY_DBMOVED, 0, "attempt to write a readonly database", kDatabaseFileReplaced},
      {SQLITE_CONSTRAINT_UNIQUE, 0, "UNIQUE constraint failed: customers.id", "UNIQUE constraint failed: customers.id"},
      {SQLITE_CONSTRAINT_FOREIGNKEY, 0, "FOREIGN KEY constraint failed", "FOREIGN KEY constraint failed"},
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
