#include "db/kept_stretches.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#include "db/statement.hpp"
#include "lib/db_state.hpp"

namespace kavelo {

namespace {

/* Some 40 ms of the longest reading, the lines joined to their visits, on
** an ordinary machine: short enough that a command waiting behind a
** stretch is not felt. */
constexpr std::int64_t kStretchRows = 20'000;

}  // namespace

std::variant<std::optional<StretchStart>, std::string> start_stretches(DbState& state, const KeptObjects& objects,
                                                                       const char* table) {
  auto g = state.lock();
  auto present = kept_objects_present(g.db(), objects);
  if (auto* err = std::get_if<std::string>(&present)) return *err;
  if (std::get<bool>(present)) return std::optional<StretchStart>();
  std::string error;
  auto journal = journal_state(g.db(), error);
  if (!journal) return error;
  Statement st(g.db(), std::string("SELECT coalesce(max(rowid), 0) FROM main.") + table);
  if (!st.prepared() || st.step() != SQLITE_ROW) return st.error();
  const std::int64_t last = std::max<std::int64_t>(sqlite3_column_int64(st.get(), 0), 0);
  // The first stretch takes any rowid below 1, the last any beyond the largest now.
  StretchStart start{journal->now, {}};
  for (std::int64_t from = kEveryRowid.from, to = 1 + kStretchRows; from != kEveryRowid.to; to += kStretchRows) {
    const std::int64_t end = to > last ? kEveryRowid.to : to;
    start.stretches.push_back({from, end});
    from = end;
  }
  return std::optional<StretchStart>(std::move(start));
}

std::variant<bool, std::string> read_stretches(DbState& state, const KeptObjects& objects,
                                               const std::vector<Stretch>& stretches, const StretchRead& read) {
  for (const Stretch& stretch : stretches) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto g = state.lock();
    auto present = kept_objects_present(g.db(), objects);
    if (auto* err = std::get_if<std::string>(&present)) return *err;
    if (std::get<bool>(present)) return false;
    if (auto err = read(g.db(), stretch)) return *err;
  }
  return true;
}

std::variant<std::optional<std::vector<std::int64_t>>, std::string> written_since(sqlite3* db,
                                                                                 const JournalPosition& start,
                                                                                 const char* collection) {
  std::string error;
  auto journal = journal_state(db, error);
  if (!journal) return error;
  if (journal->now.epoch != start.epoch || journal->dropped_through > start.seq)
    return std::optional<std::vector<std::int64_t>>();
  const std::string name = collection;  // bound as static: it must outlive the steps
  Statement st(db, "SELECT DISTINCT row FROM change_journal WHERE collection = ?1 AND seq > ?2");
  if (!st.prepared() || st.bind_text(1, name) != SQLITE_OK) return st.error();
  sqlite3_bind_int64(st.get(), 2, start.seq);
  std::vector<std::int64_t> rows;
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) rows.push_back(sqlite3_column_int64(st.get(), 0));
  if (rc != SQLITE_DONE) return st.error();
  return std::optional<std::vector<std::int64_t>>(std::move(rows));
}

std::variant<bool, std::string> untouched_since(sqlite3* db, const JournalPosition& start,
                                                std::initializer_list<const char*> collections) {
  for (const char* collection : collections) {
    auto written = written_since(db, start, collection);
    if (auto* err = std::get_if<std::string>(&written)) return *err;
    const auto& rows = std::get<std::optional<std::vector<std::int64_t>>>(written);
    if (!rows || !rows->empty()) return false;
  }
  return true;
}

}  // namespace kavelo
