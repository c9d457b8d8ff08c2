/*
 * Lets a reading thread sleep until another thread's build of a table ends. The builds under way
 * are shared by all threads under one mutex, while whether a thread waits, and for which table, is
 * kept per thread. So wait_for_pending belongs on the thread where pending_ahead has just returned
 * true.
 */
#include "db/builds_ahead.hpp"

#include <condition_variable>
#include <mutex>
#include <set>

namespace kavelo {

namespace {

/* The tables being made ahead now, counted by their objects: two builds of
** one table may overlap. */
struct BuildsAhead {
  std::mutex mutex;
  std::condition_variable ended;
  std::multiset<const KeptObjects*> making;
};
BuildsAhead& builds_ahead() {
  static BuildsAhead builds;
  return builds;
}

thread_local bool t_waits_for_builds = false;
thread_local const KeptObjects* t_pending = nullptr;  // what this thread's read found being made

}  // namespace

MakingAhead::MakingAhead(std::initializer_list<const KeptObjects*> objects) : objects_(objects) {
  std::lock_guard lock(builds_ahead().mutex);
  for (const KeptObjects* o : objects_) builds_ahead().making.insert(o);
}

MakingAhead::~MakingAhead() {
  {
    std::lock_guard lock(builds_ahead().mutex);
    // Erasing by iterator takes out one mark; erasing by value would also drop that of an
    // overlapping build.
    for (const KeptObjects* o : objects_) builds_ahead().making.erase(builds_ahead().making.find(o));
  }
  builds_ahead().ended.notify_all();
}

const char* const kBuildAheadPending = "\x01a build ahead is making the table";

WaitingForBuildsAhead::WaitingForBuildsAhead() { t_waits_for_builds = true; }
WaitingForBuildsAhead::~WaitingForBuildsAhead() { t_waits_for_builds = false; }

bool pending_ahead(const KeptObjects& objects) {
  if (!t_waits_for_builds) return false;
  std::lock_guard lock(builds_ahead().mutex);
  if (!builds_ahead().making.contains(&objects)) return false;
  t_pending = &objects;
  return true;
}

void wait_for_pending(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(builds_ahead().mutex);
  // The condition is tested before sleeping and after each wake-up, so a build already ended
  // returns at once and the end of another table's build does not end the wait.
  builds_ahead().ended.wait_until(lock, deadline, [] { return !builds_ahead().making.contains(t_pending); });
}

}  // namespace kavelo
