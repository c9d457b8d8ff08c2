/*
** Statement texts and transactions on the one connection, for work that
** runs more than one statement: the caller holds the database lock, and a
** transaction is either committed whole or rolled back before it returns.
*/
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <sqlite3.h>

namespace kavelo {

/* A piece of database work: the engine's message on failure. */
using SqlStep = std::function<std::optional<std::string>(sqlite3*)>;

/* One statement text; the engine's message on failure. */
std::optional<std::string> exec_sql(sqlite3* db, const std::string& sql);

/* body between BEGIN DEFERRED and COMMIT; a failure anywhere rolls back. */
std::optional<std::string> run_transaction(sqlite3* db, const SqlStep& body);

}  // namespace kavelo
