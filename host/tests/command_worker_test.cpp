/*
 * Posts closures to a CommandWorker and checks that they run in posting order, the first on a
 * thread other than the caller's, and that destroying the worker waits until the jobs still queued
 * have run.
 */
#include "lib/command_worker.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace kavelo {
namespace {

TEST(CommandWorker, RunsJobsInOrderOffTheCallersThread) {
  std::vector<int> ran;
  std::thread::id where;
  std::promise<void> done;
  {
    CommandWorker worker;
    // The first job is slow: the later ones still wait for it.
    worker.post([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      where = std::this_thread::get_id();
      ran.push_back(0);
    });
    for (int i = 1; i < 50; ++i) worker.post([&ran, i] { ran.push_back(i); });
    worker.post([&] { done.set_value(); });
    done.get_future().wait();
  }
  ASSERT_EQ(ran.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ran[i], i);
  EXPECT_NE(where, std::this_thread::get_id());
}

TEST(CommandWorker, JobsStillQueuedWhenItEndsAreRun) {
  int ran = 0;
  {
    CommandWorker worker;
    // The sleep keeps the other nine jobs queued while the block ends, so 1 + 9 = 10 needs the
    // destructor to run them.
    worker.post([&] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); ++ran; });
    for (int i = 0; i < 9; ++i) worker.post([&] { ++ran; });
  }
  EXPECT_EQ(ran, 10);
}

}  // namespace
}  // namespace kavelo
