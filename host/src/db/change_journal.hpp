/*
** The change journal: which rows of the collections this connection has
** inserted, updated or deleted, so that the interface can follow the
** database by its changes instead of re-reading whole tables.
**
** Everything lives in the connection's TEMP schema (a table and triggers),
** so the database file itself never changes and older programs still open
** it. Entries are written by the triggers inside the writing statement's
** own transaction: a rolled-back write leaves none. Rows are named by
** their rowid, which is also the order a table scan yields them in.
**
** An epoch numbers one unbroken stretch of journal. Work that replaces data
** wholesale runs with the triggers off and then starts a new epoch, and so
** does a table that gains its triggers late (its earlier writes went
** unrecorded) and a commit of another connection, which no trigger here
** sees (DbState notices it): a reader of another epoch must read
** everything again. The
** journal keeps at most kJournalLimit entries; a reader behind the dropped
** ones must read everything again too.
*/
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <sqlite3.h>

namespace kavelo {

inline constexpr std::int64_t kJournalLimit = 100'000;

struct JournalPosition {
  std::int64_t epoch = 0;
  std::int64_t seq = 0;
};

/* The journal's tables, once per connection, with a random first epoch so
** that a new process never continues an old one's numbering. */
std::optional<std::string> open_journal(sqlite3* db);

/* Triggers on every journaled table that exists and lacks them; when any
** had to be added, a new epoch starts. */
std::optional<std::string> watch_collections(sqlite3* db);

/* Empties the journal under a new epoch; the cash day totals go too. */
std::optional<std::string> start_epoch(sqlite3* db);

/* Drops the oldest entries beyond kJournalLimit. */
std::optional<std::string> bound_journal(sqlite3* db);

/* Where the journal stands, and the highest seq whose entry was dropped. */
struct JournalState {
  JournalPosition now;
  std::int64_t dropped_through = 0;
};
std::optional<JournalState> journal_state(sqlite3* db, std::string& error);

/* True for the collections the journal follows: every one with an id. */
bool is_journaled(std::string_view collection);

/* Wholesale replacement: the triggers (and the cash day totals) are off
** while it lives, and when it ends (a transaction still open is rolled
** back first) the journal's triggers are back and a new epoch has started,
** whether the work succeeded or not. */
class JournalPause {
 public:
  explicit JournalPause(sqlite3* db);
  ~JournalPause();
  JournalPause(const JournalPause&) = delete;
  JournalPause& operator=(const JournalPause&) = delete;

 private:
  sqlite3* db_;
};

}  // namespace kavelo
