/*
** The command runner as a child process on two pipes, for tests that need
** the real process: its lines, its restart, and its sudden death.
*/
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "test_support.hpp"

namespace kavelo::testing {

using nlohmann::json;

class Runner {
 public:
  explicit Runner(const TempDir& home, std::vector<std::string> env = {}) {
    int in[2], out[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      setenv("XDG_DATA_HOME", home.path().c_str(), 1);
      for (const auto& e : env) putenv(strdup(e.c_str()));
      execl(KAVELO_COMMAND_RUNNER, KAVELO_COMMAND_RUNNER, "--same-arguments", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = fdopen(out[0], "r");
  }
  ~Runner() {
    if (to_ >= 0) close(to_);
    if (from_) fclose(from_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  void send(const json& line) { ASSERT_TRUE(try_send(line)); }

  /* False when the runner is gone (the test must ignore SIGPIPE for that). */
  bool try_send(const json& line) { return send_text(line.dump()); }

  /* One line as it is, for lines no JSON value writes. */
  bool send_text(const std::string& line) {
    std::string text = line + "\n";
    return write(to_, text.data(), text.size()) == ssize_t(text.size());
  }

  /* The next answer; null once the runner's output has ended (or a line was cut off). */
  json receive() {
    char* line = nullptr;
    size_t cap = 0;
    ssize_t n = getline(&line, &cap, from_);
    json out = n > 0 ? json::parse(std::string(line, size_t(n)), nullptr, false) : json();
    free(line);
    return out.is_discarded() ? json() : out;
  }

  /* Ends the runner at once, as a power cut would, and reaps it. */
  void kill_now() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  /* True once the first process has ended, within a few seconds. */
  bool first_process_ended() {
    for (int i = 0; i < 200; ++i) {
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

  void close_input() {
    close(to_);
    to_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1;
  FILE* from_ = nullptr;
};

}  // namespace kavelo::testing
