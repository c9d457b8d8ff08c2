/*
** Building a kept total ahead of its first read without holding up the
** page: its rows are read a stretch of rowids at a time, each stretch under
** its own hold of the database lock, with a moment between holds so that a
** command waiting for the connection takes it first. What was written
** between the holds is told by the change journal, read at the end under
** the hold that builds the table.
*/
#pragma once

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

/* Rows read under one hold, unless a build says otherwise: some 40 ms of the
** longest reading, the lines joined to their visits, on an ordinary machine,
** short enough that a command waiting behind a stretch is not felt. */
inline constexpr std::int64_t kStretchRows = 20'000;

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

/* Reads each stretch, in order, under its own hold; false when the kept
** table turned out built meanwhile (by a read that could not wait). */
using StretchRead = std::function<std::optional<std::string>(sqlite3*, const Stretch&)>;
std::variant<bool, std::string> read_stretches(DbState& state, const KeptObjects& objects,
                                               const std::vector<Stretch>& stretches, const StretchRead& read);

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
