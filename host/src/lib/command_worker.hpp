/*
** One thread that runs the page's commands in order of arrival, so that no
** command, however long, holds up the window's event loop: the page keeps
** drawing while the database works.
**
** Invariants:
** - Jobs run one at a time, in the order they were posted, as they did on
**   the event loop before: a command never overtakes an earlier one.
** - The destructor runs every job still queued, then joins the thread, so
**   a write posted just before the window closes is still made.
*/
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kavelo {

class CommandWorker {
 public:
  CommandWorker();
  ~CommandWorker();
  CommandWorker(const CommandWorker&) = delete;
  CommandWorker& operator=(const CommandWorker&) = delete;

  void post(std::function<void()> job);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once the queue above exists
};

}  // namespace kavelo
