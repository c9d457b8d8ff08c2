/*
** Shared pieces of the collection and settings tests: a host with the
** schema in place, raw SQL on its connection, calls that must answer
** while the test itself holds the database lock, and the kept totals
** prepared while the rows are written.
*/
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <string>

#include <gtest/gtest.h>

#include "commands/collections.hpp"
#include "db/statement.hpp"
#include "test_support.hpp"

namespace kavelo::testing {

/* Runs SQL directly on the connection; the engine's message, or "" on success. */
inline std::string raw_sql(DbState& db, const std::string& sql) {
  auto g = db.lock();
  char* err = nullptr;
  sqlite3_exec(g.db(), sql.c_str(), nullptr, nullptr, &err);
  std::string out = err ? err : "";
  sqlite3_free(err);
  return out;
}

/* The first column of the first row as text ("" for none or NULL). */
inline std::string raw_value(DbState& db, const std::string& sql) {
  auto g = db.lock();
  sqlite3_stmt* st = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(g.db(), sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
    out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  return out;
}

/* The engine's plan for a statement, one step to a line. */
inline std::string plan_of(DbState& db, const std::string& sql) {
  auto g = db.lock();
  Statement st(g.db(), "EXPLAIN QUERY PLAN " + sql);
  std::string plan;
  while (st.step() == SQLITE_ROW) plan += st.text(3) + " \n";
  return plan;
}

class SchemaHost : public HostFixture {
 public:
  SchemaHost() : SchemaHost(std::filesystem::path()) {}
  explicit SchemaHost(const std::filesystem::path& data_root) : HostFixture(data_root) {
    Answer a = call("init_db");
    EXPECT_TRUE(a.ok) << a.error;
  }

  /* Calls a command that must answer ok; the parsed JSON answer. */
  nlohmann::json ok(const std::string& name, const nlohmann::json& args) {
    Answer a = call(name, args);
    EXPECT_TRUE(a.ok) << name << " " << args.dump() << ": " << a.error;
    if (!a.ok || a.value.is_null()) return nullptr;
    return nlohmann::json::parse(a.value.get<std::string>());
  }

  nlohmann::json all(const std::string& collection) {
    return ok("get_all", {{"collection", collection}});
  }

  void insert(const std::string& collection, const nlohmann::json& row) {
    ok("insert_row", {{"collection", collection}, {"json", row.dump()}});
  }
};

/* Calls the command while this thread holds the database lock: a command
** that must not take the lock answers anyway; one that takes it would wait,
** and the test fails instead of hanging. */
inline Answer call_while_locked(HostFixture& host, const std::string& name, nlohmann::json args) {
  auto g = host.db().lock();
  auto pending = std::async(std::launch::async, [&] { return host.call(name, args); });
  if (pending.wait_for(std::chrono::seconds(2)) == std::future_status::ready) return pending.get();
  ADD_FAILURE() << name << " waited for the database lock";
  { auto released = std::move(g); }
  return pending.get();
}

/* prepare_kept_totals off this thread; meanwhile, when writing, the SQL
** that write gives for 0, 1, 2, ... runs until it is done. */
inline CommandResult prepare_while_writing(HostFixture& host, bool writing, const std::function<std::string(long)>& write) {
  auto prepared = std::async(std::launch::async, [&] { return prepare_kept_totals(host.db()); });
  for (long i = 0; writing && prepared.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready; ++i) {
    const std::string sql = write(i);
    EXPECT_EQ(raw_sql(host.db(), sql), "") << sql;
  }
  return prepared.get();
}

}  // namespace kavelo::testing
