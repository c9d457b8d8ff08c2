/*
** The schema script, the column upgrades and init_db, which applies them
** together with the two one-time data upgrades and the walk-in customer.
*/
#pragma once

#include <array>

#include "lib/dispatcher.hpp"

namespace kavelo {

/* 27 CREATE TABLE IF NOT EXISTS, then 24 CREATE INDEX IF NOT EXISTS. */
extern const char* const SCHEMA_SQL;

/* Run one by one at every init_db; each failure (mostly a column that is
** already there) is dropped. */
extern const std::array<const char*, 35> COLUMN_MIGRATIONS;

/* CREATE INDEX IF NOT EXISTS for the reads by key and for the amount
** repair among the column upgrades, run one by one after those upgrades
** (they index upgraded columns); failures are dropped. */
extern const std::array<const char*, 10> LOOKUP_INDEXES;

/* The built-in customer who stands for every unregistered one. */
inline constexpr const char* WALK_IN_INSERT_SQL =
    "INSERT OR IGNORE INTO customers (id, name, visit_count, total_paid, created_at) "
    "VALUES ('walk_in', 'زبون غير دائم', 0, 0, datetime('now'))";

CommandResult init_db(DbState& db);

/* Adds init_db to the command table. */
void add_schema_commands(CommandTable& t);

}  // namespace kavelo
