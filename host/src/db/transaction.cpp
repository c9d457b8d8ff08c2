/*
 * Runs SQL text on a connection, alone or as a caller's step wrapped in one transaction. An empty
 * result means success and a string carries the engine's message, so the first failure passes up
 * unchanged through run_transaction, whose own BEGIN and COMMIT go through exec_sql as well.
 */
#include "db/transaction.hpp"

#include "db/statement.hpp"

namespace kavelo {

// The text may hold several statements; the engine stops at the first that fails, and outside a
// transaction those before it stay done. An empty text succeeds.
std::optional<std::string> exec_sql(sqlite3* db, const std::string& sql) {
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return std::nullopt;
  // Read at once, as the next call on the connection would replace the message.
  return engine_message(db);
}

// Not for nesting: inside an open transaction BEGIN fails, and the early return leaves that outer
// transaction untouched, without running body.
std::optional<std::string> run_transaction(sqlite3* db, const SqlStep& body) {
  // DEFERRED takes no lock yet, so a busy database shows up as a failure of body's first read or
  // write, or of the COMMIT, rather than here.
  if (auto err = exec_sql(db, "BEGIN DEFERRED")) return err;
  std::optional<std::string> err = body(db);
  // A failed COMMIT can leave the transaction open, for instance when the database is busy, so its
  // error goes on to the rollback below.
  if (!err) err = exec_sql(db, "COMMIT");
  // After some failures, such as a full disk, the engine may have rolled back by itself;
  // autocommit is then on again and a second ROLLBACK would only fail. Its result is ignored, and
  // err already holds the message of the first failure, which the rollback can't overwrite.
  if (err && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return err;
}

}  // namespace kavelo
