/*
** The generic collection commands: reads, writes and deletes on any of the
** 27 collections, the reads and totals by query, and the count of
** appointments per day.
*/
#pragma once

#include <cstdint>
#include <string>

#include "lib/dispatcher.hpp"

namespace kavelo {

CommandResult get_all(DbState& db, const std::string& collection);
CommandResult get_by_id(DbState& db, const std::string& collection, const std::string& id);
CommandResult query_rows(DbState& db, const std::string& collection, const std::string& filter);
CommandResult appointment_date_counts(DbState& db, const std::string& from, const std::string& to);
/* The rows, or the totals, that a query object selects; see collection_queries.cpp. */
CommandResult find_rows(DbState& db, const std::string& collection, const std::string& query);
CommandResult sum_rows(DbState& db, const std::string& collection, const std::string& query);
/* The cash rows' totals before a day (a text) or over all (null); see collection_cash_totals.cpp. */
CommandResult cash_totals(DbState& db, const nlohmann::json& before);
/* Builds the kept totals ahead of their first read; see collection_kept_totals.cpp. */
CommandResult prepare_kept_totals(DbState& db);

CommandResult insert_row(DbState& db, const std::string& collection, const std::string& json);
CommandResult update_row(DbState& db, const std::string& collection, const std::string& id,
                         const std::string& json);
CommandResult bulk_insert(DbState& db, const std::string& collection, const std::string& json);
/* The steps (a JSON array) in one transaction; see collection_batch.cpp. */
CommandResult write_batch(DbState& db, const nlohmann::json& steps);

CommandResult delete_row(DbState& db, const std::string& collection, const std::string& id);
CommandResult bulk_delete(DbState& db, const std::string& collection, const std::string& json);
CommandResult clear_collection(DbState& db, const std::string& collection);

/* What the journal holds after a reader's position, or that it must read
** everything again; whole collections with the position they were read at. */
CommandResult changes_since(DbState& db, std::uint64_t epoch, std::uint64_t seq);
CommandResult read_collections(DbState& db, const std::string& collections);

/* Adds the commands above to the command table. */
void add_collection_commands(CommandTable& t);

}  // namespace kavelo
