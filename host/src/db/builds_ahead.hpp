/*
** The builds ahead (the start-up's prepare_kept_totals) and the reads that
** find their table missing meanwhile. While a MakingAhead lives, its tables
** count as being made. A read over most of the history that finds one of
** them missing, on a thread where a WaitingForBuildsAhead lives, answers
** kBuildAheadPending (pending_ahead says when) instead of making the table
** itself in one pass beside that build, which held the database for
** seconds. read_after_builds_ahead runs such a read: on that answer it lets
** go of the database, waits for that build alone, and reads again; past its
** deadline it reads without waiting, making whatever is still missing.
*/
#pragma once

#include <chrono>
#include <initializer_list>
#include <optional>
#include <vector>

#include <sqlite3.h>

#include "db/kept_totals.hpp"
#include "lib/db_state.hpp"

namespace kavelo {

/* Marks the tables as being made ahead for as long as it lives. */
class MakingAhead {
 public:
  explicit MakingAhead(std::initializer_list<const KeptObjects*> objects);
  ~MakingAhead();
  MakingAhead(const MakingAhead&) = delete;
  MakingAhead& operator=(const MakingAhead&) = delete;

 private:
  std::vector<const KeptObjects*> objects_;
};

extern const char* const kBuildAheadPending;

/* While one lives on a thread, its reads wait for the builds ahead. */
class WaitingForBuildsAhead {
 public:
  WaitingForBuildsAhead();
  ~WaitingForBuildsAhead();
  WaitingForBuildsAhead(const WaitingForBuildsAhead&) = delete;
  WaitingForBuildsAhead& operator=(const WaitingForBuildsAhead&) = delete;
};

/* Whether a read on this thread that finds the tables missing answers
** kBuildAheadPending; the thread then waits for them (wait_for_pending). */
bool pending_ahead(const KeptObjects& objects);

/* Until the build ahead of the tables this thread last found pending has
** ended, or the deadline has passed. */
void wait_for_pending(std::chrono::steady_clock::time_point deadline);

/* At most this long a read waits for the builds ahead, which seldom take
** more than a few seconds after start-up. */
inline constexpr std::chrono::seconds kMostWaitForBuilds{20};

/* read(db) under the lock, waiting for each build ahead that pending(its
** answer) says it found, with the database let go, then reading again. */
template <class Read, class Pending>
auto read_after_builds_ahead(DbState& state, Read read, Pending pending) {
  const auto deadline = std::chrono::steady_clock::now() + kMostWaitForBuilds;
  for (;;) {
    const bool may_wait = std::chrono::steady_clock::now() < deadline;
    auto answer = [&] {
      auto g = state.lock();
      std::optional<WaitingForBuildsAhead> waiting;
      if (may_wait) waiting.emplace();
      return read(g.db());
    }();
    if (!may_wait || !pending(answer)) return answer;
    const DbState::AwaitingBuilds awaiting(state);
    wait_for_pending(deadline);
  }
}

}  // namespace kavelo
