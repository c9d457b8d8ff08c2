/*
 * Passes jobs from posting threads to one worker through a queue guarded by a mutex.
 */
#include "command_worker.hpp"

#include <pthread.h>

namespace kavelo {

CommandWorker::CommandWorker() : thread_([this] { run(); }) {
  pthread_setname_np(thread_.native_handle(), "commands");
}

CommandWorker::~CommandWorker() {
  {
    // Set under the mutex, so the change cannot fall between the worker's test and its sleep and
    // lose the wake-up.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_one();
  thread_.join();
}

void CommandWorker::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  ready_.notify_one();
}

void CommandWorker::run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and nothing left to run
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // The mutex is free here, so a job may itself call post().
    job();
  }
}

}  // namespace kavelo
