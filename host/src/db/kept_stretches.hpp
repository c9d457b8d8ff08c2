/*
** Building a kept total ahead of its first read without holding up the
** page: its rows are read a stretch of rowids at a time, on a connection of
** their own beside the commands or else each stretch under its own hold of
** the database lock, taken while the commands are quiet
** (DbState::lock_when_quiet). The entries added up are then written to
** their table a share at a time, under holds taken the same way that go on
** while nothing else wants the lock, the table without its triggers
** meanwhile, so that no read takes it for a kept total.
** What was written between the holds is told by the change journal, read
** at the end under the hold that gives the table its triggers.
*/
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <sqlite3.h>

#include "db/change_journal.hpp"
#include "db/kept_totals.hpp"

namespace kavelo {

class DbState;

/* Rowids from `from` up to, not including, `to`. */
struct Stretch {
  std::int64_t from;
  std::int64_t to;
};

/* Rows of one stretch, unless a build says otherwise: some 10 ms of the
** longest reading, the lines joined to their visits, on an ordinary machine,
** so that a checkpoint waits a stretch at most, and a command behind a
** stretch read under a hold is not held up long. */
inline constexpr std::int64_t kStretchRows = 5'000;

/* Every rowid there can be: a build in one pass. */
inline constexpr Stretch kEveryRowid{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};

/* Where a build in stretches starts: the journal's position and the
** stretches that cover every row of the table then; nullopt when the kept
** table is already there. */
struct StretchStart {
  JournalPosition journal;
  std::vector<Stretch> stretches;
};
std::variant<std::optional<StretchStart>, std::string> start_stretches(DbState& state, const KeptObjects& objects,
                                                                       const char* table, std::int64_t rows = kStretchRows);

/* Stretches of `rows` rowids that cover every row of the table now. */
std::variant<std::vector<Stretch>, std::string> stretches_of(sqlite3* db, const char* table, std::int64_t rows);

/* Where the stretches are read: on a read-only connection of their own,
** beside the commands and without their lock, when the file allows one;
** else, or for a read that writes to the TEMP schema as it goes, each
** under its own hold of the commands' connection. Either way a stretch is
** read at one moment, and the journal tells at the end what was written
** since the start. */
enum class StretchReading { beside, in_holds };

/* Reads each stretch, in order; false when the kept table turned out
** built meanwhile (by a read that could not wait), as a read in holds
** sees before each stretch and one beside only when the table is filled. */
using StretchRead = std::function<std::optional<std::string>(sqlite3*, const Stretch&)>;
std::variant<bool, std::string> read_stretches(DbState& state, const KeptObjects& objects,
                                               const std::vector<Stretch>& stretches, const StretchRead& read,
                                               StretchReading reading = StretchReading::beside);

/* The stretches cut into `shares` runs of neighbouring ones, read side by
** side on readers of their own, run i through read(i, ...): each run
** adds up its own rows, to be put together after. Every share is read
** even when one fails; the first error, else false when one turned out
** built meanwhile. */
using ShareRead = std::function<std::optional<std::string>(std::size_t share, sqlite3*, const Stretch&)>;
std::variant<bool, std::string> read_stretches_in_shares(DbState& state, const KeptObjects& objects,
                                                         const std::vector<Stretch>& stretches, std::size_t shares,
                                                         const ShareRead& read);

/* Entries written at a time: a few milliseconds of the largest table's. */
inline constexpr std::size_t kEntriesPerHold = 1'000;

/* Writes a build's entries from `from` up to, not including, `to`, in its own order. */
using EntryWrite = std::function<std::optional<std::string>(sqlite3*, std::size_t from, std::size_t to)>;

/* The table made by table_sql and its entries written a share at a time,
** a hold going on to the next share while nothing else wants the lock;
** false when it went meanwhile (a read built the kept total, another
** writer's commit dropped what is kept). */
std::variant<bool, std::string> fill_in_holds(DbState& state, const KeptObjects& objects, const std::string& table_sql,
                                              std::size_t entries, const EntryWrite& write);

/* Under the final hold: the filled table made a kept total by its
** triggers, or, when it is not there as filled, the kept total built whole
** (unless a read built it meanwhile). */
std::optional<std::string> finish_kept(sqlite3* db, const KeptObjects& objects, bool filled,
                                       const std::string& triggers_sql, const SqlStep& whole);

/* A build in stretches begun again while the rows were written since its
** start, at most kBuildAttempts times: `once` answers whether it is done,
** and is told when it is the last, which then builds in one pass under its
** final hold. */
inline constexpr int kBuildAttempts = 3;
using BuildAttempt = std::function<std::variant<bool, std::string>(bool last)>;
std::optional<std::string> build_in_attempts(const BuildAttempt& once);

/* Under the final hold: the rowids of `collection` written since the start,
** or nullopt when the journal cannot tell (another epoch, entries dropped). */
std::variant<std::optional<std::vector<std::int64_t>>, std::string> written_since(sqlite3* db,
                                                                                 const JournalPosition& start,
                                                                                 const char* collection);

/* Under the final hold: whether none of the collections was written since
** the start; false when the journal cannot tell. */
std::variant<bool, std::string> untouched_since(sqlite3* db, const JournalPosition& start,
                                                std::initializer_list<const char*> collections);

}  // namespace kavelo
