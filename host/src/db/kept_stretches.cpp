/*
 * Carries a kept total from an empty start to a table with triggers, in steps that let go of the
 * database lock in between. A build takes its journal position and stretches from start_stretches,
 * adds rows up through read_stretches or its shared form, writes the entries with fill_in_holds,
 * then asks written_since or untouched_since what changed and ends in finish_kept. Those last two
 * steps belong under one hold taken by the caller, since they receive a bare connection and lock
 * nothing. Between holds another thread may build or drop the table, so presence is looked up
 * again instead of remembered.
 */
#include "db/kept_stretches.hpp"

#include <algorithm>
#include <thread>

#include "db/statement.hpp"
#include "lib/db_state.hpp"

namespace kavelo {

std::variant<std::optional<StretchStart>, std::string> start_stretches(DbState& state, const KeptObjects& objects,
                                                                       const char* table, std::int64_t rows) {
  // The journal position and the largest rowid are read under this one hold, so a row written
  // later has a journal entry past the position, even if its rowid falls in the open last stretch.
  auto g = state.lock_at_once();  // a few lookups, and every later step waits on them
  auto present = kept_objects_present(g.db(), objects);
  if (auto* err = std::get_if<std::string>(&present)) return *err;
  if (std::get<bool>(present)) return std::optional<StretchStart>();
  std::string error;
  auto journal = journal_state(g.db(), error);
  if (!journal) return error;
  auto stretches = stretches_of(g.db(), table, rows);
  if (auto* err = std::get_if<std::string>(&stretches)) return *err;
  return std::optional<StretchStart>(StretchStart{journal->now, std::move(std::get<std::vector<Stretch>>(stretches))});
}

std::variant<std::vector<Stretch>, std::string> stretches_of(sqlite3* db, const char* table, std::int64_t rows) {
  Statement st(db, std::string("SELECT coalesce(max(rowid), 0) FROM main.") + table);
  if (!st.prepared() || st.step() != SQLITE_ROW) return st.error();
  // An empty table or one with only negative rowids counts as 0, which gives a single stretch over
  // everything.
  const std::int64_t last = std::max<std::int64_t>(sqlite3_column_int64(st.get(), 0), 0);
  // The first stretch takes any rowid below 1, the last any beyond the largest now.
  std::vector<Stretch> stretches;
  // With rows = 5000 and a largest rowid of 12000 the bounds are 5001 and 10001, giving three
  // stretches: up to 5000, 5001 to 10000, and 10001 onwards. A largest rowid of 5000 gives one
  // stretch, 5001 gives two.
  for (std::int64_t from = kEveryRowid.from, to = 1 + rows; from != kEveryRowid.to; to += rows) {
    const std::int64_t end = to > last ? kEveryRowid.to : to;
    stretches.push_back({from, end});
    from = end;
  }
  return stretches;
}

std::variant<bool, std::string> read_stretches(DbState& state, const KeptObjects& objects,
                                               const std::vector<Stretch>& stretches, const StretchRead& read,
                                               StretchReading reading) {
  // Each stretch is one statement, so one short read transaction: a checkpoint meanwhile waits a stretch at most.
  if (Connection reader = reading == StretchReading::beside ? state.open_reader() : Connection()) {
    for (const Stretch& stretch : stretches)
      if (auto err = read(reader.get(), stretch)) return *err;
    return true;
  }
  for (const Stretch& stretch : stretches) {
    auto g = state.lock_when_quiet();
    // Looked up anew under each hold, because a read may have built the kept total while the lock
    // was free.
    auto present = kept_objects_present(g.db(), objects);
    if (auto* err = std::get_if<std::string>(&present)) return *err;
    if (std::get<bool>(present)) return false;
    if (auto err = read(g.db(), stretch)) return *err;
  }
  return true;
}

std::variant<bool, std::string> read_stretches_in_shares(DbState& state, const KeptObjects& objects,
                                                         const std::vector<Stretch>& stretches, std::size_t shares,
                                                         const ShareRead& read) {
  // At least one share and no more than there are stretches, so no thread starts without work
  // unless the list is empty, when a single share reads nothing and answers true.
  shares = std::clamp<std::size_t>(shares, 1, std::max<std::size_t>(stretches.size(), 1));
  // Each thread writes only its own element and the vector never grows, so the results need no
  // lock.
  std::vector<std::variant<bool, std::string>> done(shares, true);
  {
    std::vector<std::jthread> readers;
    for (std::size_t i = 0; i < shares; ++i) {
      // Neighbouring stretches, so that each share's rows lie together in the file.
      const auto first = stretches.begin() + static_cast<std::ptrdiff_t>(stretches.size() * i / shares);
      // Multiplying before dividing spreads the remainder: 7 stretches in 3 shares become 0-1, 2-3
      // and 4-6, with no gap or overlap.
      const auto last = stretches.begin() + static_cast<std::ptrdiff_t>(stretches.size() * (i + 1) / shares);
      readers.emplace_back([&, i, run = std::vector<Stretch>(first, last)] {
        done[i] = read_stretches(state, objects, run, [&read, i](sqlite3* db, const Stretch& s) { return read(i, db, s); });
      });
    }
  }  // every share ends here
  // Errors are looked for across all shares first, so a false from an earlier share can't hide a
  // later one's failure.
  for (auto& d : done)
    if (std::holds_alternative<std::string>(d)) return d;
  for (auto& d : done)
    if (!std::get<bool>(d)) return false;
  return true;
}

std::variant<bool, std::string> fill_in_holds(DbState& state, const KeptObjects& objects, const std::string& table_sql,
                                              std::size_t entries, const EntryWrite& write) {
  // The tables without the triggers: present under this list but not under the full one means
  // filled or still filling.
  const KeptObjects tables{objects.tables, {}};
  std::size_t from = 0;
  // The first round runs even with no entries, so an empty total still gets its table.
  for (bool made = false; !made || from < entries;) {
    auto g = state.lock_when_quiet();
    auto whole = kept_objects_present(g.db(), objects);
    if (auto* err = std::get_if<std::string>(&whole)) return *err;
    if (std::get<bool>(whole)) return false;
    if (made) {
      auto there = kept_objects_present(g.db(), tables);
      if (auto* err = std::get_if<std::string>(&there)) return *err;
      if (!std::get<bool>(there)) return false;
    } else if (auto err = drop_kept_objects(g.db(), objects)) {  // what a build cut short left
      return *err;
    }
    // A share after another while nothing else asks for the database: what does waits for a share at most.
    do {
      const std::size_t to = std::min(entries, from + kEntriesPerHold);
      // The table is created in the same transaction as its first share, so a failure there leaves
      // neither behind.
      auto err = run_transaction(g.db(), [&](sqlite3* db) -> std::optional<std::string> {
        if (!made)
          if (auto e = exec_sql(db, table_sql)) return e;
        return write(db, from, to);
      });
      if (err) return *err;
      made = true;
      from = to;
    } while (from < entries && !state.lock_wanted());
  }
  return true;
}

std::optional<std::string> finish_kept(sqlite3* db, const KeptObjects& objects, bool filled,
                                       const std::string& triggers_sql, const SqlStep& whole) {
  // Triggers alone suffice only if the entries were filled and their table is still there;
  // otherwise ensure_kept builds the whole.
  if (filled) {
    auto present = kept_objects_present(db, objects);
    if (auto* err = std::get_if<std::string>(&present)) return *err;
    if (std::get<bool>(present)) return std::nullopt;
    auto there = kept_objects_present(db, KeptObjects{objects.tables, {}});
    if (auto* err = std::get_if<std::string>(&there)) return *err;
    if (std::get<bool>(there))
      return run_transaction(db, [&triggers_sql](sqlite3* d) { return exec_sql(d, triggers_sql); });
  }
  return ensure_kept(db, objects, whole);
}

std::optional<std::string> build_in_attempts(const BuildAttempt& once) {
  // The loop has no limit of its own: it ends on true or an error, so the attempt told it is the
  // last must not answer false.
  for (int attempt = 1;; ++attempt) {
    auto done = once(attempt == kBuildAttempts);
    if (auto* err = std::get_if<std::string>(&done)) return *err;
    if (std::get<bool>(done)) return std::nullopt;
  }
}

std::variant<std::optional<std::vector<std::int64_t>>, std::string> written_since(sqlite3* db,
                                                                                 const JournalPosition& start,
                                                                                 const char* collection) {
  std::string error;
  auto journal = journal_state(db, error);
  if (!journal) return error;
  // Entries after start.seq are needed, so with a start of 40, dropping through 40 loses nothing,
  // while dropping through 41 makes the answer unknown.
  if (journal->now.epoch != start.epoch || journal->dropped_through > start.seq)
    return std::optional<std::vector<std::int64_t>>();
  const std::string name = collection;  // bound as static: it must outlive the steps
  Statement st(db, "SELECT DISTINCT row FROM change_journal WHERE collection = ?1 AND seq > ?2");
  if (!st.prepared() || st.bind_text(1, name) != SQLITE_OK) return st.error();
  sqlite3_bind_int64(st.get(), 2, start.seq);
  std::vector<std::int64_t> rows;
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) rows.push_back(sqlite3_column_int64(st.get(), 0));
  // A step that fails midway gives an error, as a short list would pass for the full set of
  // written rows.
  if (rc != SQLITE_DONE) return st.error();
  return std::optional<std::vector<std::int64_t>>(std::move(rows));
}

std::variant<bool, std::string> untouched_since(sqlite3* db, const JournalPosition& start,
                                                std::initializer_list<const char*> collections) {
  for (const char* collection : collections) {
    auto written = written_since(db, start, collection);
    if (auto* err = std::get_if<std::string>(&written)) return *err;
    const auto& rows = std::get<std::optional<std::vector<std::int64_t>>>(written);
    // An unknown answer counts as written, which costs a new attempt but never keeps stale sums.
    if (!rows || !rows->empty()) return false;
  }
  return true;
}

}  // namespace kavelo
