// One running program per data folder: the lock on the folder, the socket
// a later start asks for the window through, and the hand-on at a restart.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

#include "lib/instance_lock.hpp"
#include "shell/process.hpp"
#include "test_support.hpp"

using kavelo::InstanceLock;
using kavelo::testing::TempDir;
using Claim = InstanceLock::Claim;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

std::string id_line(pid_t pid) { return std::to_string(pid) + "\n"; }

/* Answers n requests on a holder's socket, as the window's event loop
** does, and gives the tokens they carried. */
std::vector<std::string> answer_requests(int listener, int n) {
  std::vector<std::string> tokens;
  auto ready = [](int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 10'000) == 1;
  };
  while (int(tokens.size()) < n && ready(listener)) {
    int c = kavelo::accept_present_request(listener);
    if (c < 0) continue;
    if (ready(c)) {
      if (auto token = kavelo::read_present_request(c)) {
        tokens.push_back(*token);
        kavelo::confirm_presented(c);
      }
    }
    ::close(c);
  }
  return tokens;
}

std::future<std::vector<std::string>> answering(const InstanceLock& holder, int n) {
  return std::async(std::launch::async, answer_requests, holder.listener(), n);
}

/* A process of its own holding the folder; it says 'y' on the pipe once
** the folder is its own and then waits to be killed. */
pid_t holder_process(const fs::path& folder, int said) {
  pid_t pid = fork();
  if (pid == 0) {
    InstanceLock lock;
    char c = lock.claim(folder, "", 1s) == Claim::ours ? 'y' : 'n';
    (void)!write(said, &c, 1);
    pause();
    _exit(0);
  }
  return pid;
}

char read_one(int fd) {
  char c = 0;
  return read(fd, &c, 1) == 1 ? c : '?';
}

}  // namespace

TEST(InstanceLock, ALaterStartIsAnsweredByTheHolderAndChangesNothingInTheFolder) {
  TempDir folder;
  InstanceLock first;
  ASSERT_EQ(first.claim(folder.path(), "", 1s), Claim::ours);
  ASSERT_GE(first.listener(), 0);
  EXPECT_EQ(file_text(folder / "kavelo_pro.lock"), id_line(getpid()));

  // The desktop's token goes on to the window only as the desktop makes it.
  const struct {
    std::string sent, received;
  } cases[] = {
      {"", ""},
      {"desk-1234-host-kavelo_TIME987654", "desk-1234-host-kavelo_TIME987654"},
      {"two words", ""},
      {"line\nend", ""},
      {std::string(257, 'x'), ""},
  };
  auto answered = answering(first, int(std::size(cases)));
  for (const auto& c : cases) {
    InstanceLock later;
    EXPECT_EQ(later.claim(folder.path(), c.sent, 5s), Claim::presented) << c.sent;
    EXPECT_EQ(later.listener(), -1) << c.sent;
  }
  std::vector<std::string> received;
  for (const auto& c : cases) received.push_back(c.received);
  EXPECT_EQ(answered.get(), received);
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"kavelo_pro.lock"});
  EXPECT_EQ(file_text(folder / "kavelo_pro.lock"), id_line(getpid()));
}

TEST(InstanceLock, AHolderThatDoesNotAnswerIsSaidSo) {
  TempDir folder;
  InstanceLock first;
  ASSERT_EQ(first.claim(folder.path(), "", 1s), Claim::ours);
  // Its event loop never comes to the request.
  InstanceLock later;
  EXPECT_EQ(later.claim(folder.path(), "", 300ms), Claim::no_answer);
}

TEST(InstanceLock, TheLockGoesWithItsProcessAndTheNextHolderReplacesTheStaleSocket) {
  TempDir folder;
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  pid_t holder = holder_process(folder.path(), pipe_fds[1]);
  ASSERT_EQ(read_one(pipe_fds[0]), 'y');
  EXPECT_EQ(file_text(folder / "kavelo_pro.lock"), id_line(holder));

  kill(holder, SIGKILL);  // a crash: nothing is let go on purpose
  waitpid(holder, nullptr, 0);
  close(pipe_fds[0]);
  close(pipe_fds[1]);

  InstanceLock next;
  ASSERT_EQ(next.claim(folder.path(), "", 1s), Claim::ours);
  EXPECT_EQ(file_text(folder / "kavelo_pro.lock"), id_line(getpid()));
  auto answered = answering(next, 1);
  InstanceLock later;
  EXPECT_EQ(later.claim(folder.path(), "", 5s), Claim::presented);
  EXPECT_EQ(answered.get().size(), 1u);
}

TEST(InstanceLock, AFurtherFolderIsHeldOnlyWhenNoOtherProgramHoldsIt) {
  TempDir running, moved, elsewhere;
  InstanceLock first;
  ASSERT_EQ(first.claim(running.path(), "", 1s), Claim::ours);
  EXPECT_TRUE(first.hold(moved.path()));
  EXPECT_TRUE(first.hold(moved.path())) << "held already";
  EXPECT_EQ(file_text(moved / "kavelo_pro.lock"), id_line(getpid()));

  InstanceLock other;
  ASSERT_EQ(other.claim(elsewhere.path(), "", 1s), Claim::ours);
  EXPECT_FALSE(other.hold(moved.path()));
  EXPECT_FALSE(other.hold(running.path()));

  auto answered = answering(first, 1);
  InstanceLock later;
  EXPECT_EQ(later.claim(moved.path(), "", 5s), Claim::presented);
  EXPECT_EQ(answered.get().size(), 1u);
}

TEST(InstanceLock, ARestartKeepsTheFolderItRunsOnHeldThroughoutAndLetsTheOldOneGo) {
  // After a database move: the old folder and the new one are held, and
  // the restarted program runs on the new one.
  TempDir old_folder, new_folder;
  auto old_program = std::make_unique<InstanceLock>();
  ASSERT_EQ(old_program->claim(old_folder.path(), "", 1s), Claim::ours);
  ASSERT_TRUE(old_program->hold(new_folder.path()));
  std::vector<int> handed = old_program->hand_on();
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_EQ(old_program->listener(), -1) << "the socket goes first";

  int said[2];
  ASSERT_EQ(pipe(said), 0);
  pid_t restarted = fork();
  if (restarted == 0) {
    // What the exec of the new program leaves it: the handed descriptors
    // as 3 and 4 with their count, and nothing else of the old program.
    const int high[2] = {fcntl(handed[0], F_DUPFD_CLOEXEC, 100), fcntl(handed[1], F_DUPFD_CLOEXEC, 100)};
    const int report = fcntl(said[1], F_DUPFD_CLOEXEC, 100);
    for (int fd : {handed[0], handed[1], said[0], said[1]}) close(fd);
    dup2(high[0], 3);
    dup2(high[1], 4);
    close(high[0]);
    close(high[1]);
    setenv("KAVELO_HANDED_ON", "2", 1);
    InstanceLock lock(kavelo::take_handed_on());
    char c = getenv("KAVELO_HANDED_ON") == nullptr && lock.claim(new_folder.path(), "", 1s) == Claim::ours
                 ? 'y'
                 : 'n';
    (void)!write(report, &c, 1);
    _exit(answer_requests(lock.listener(), 1).size() == 1 ? 0 : 1);
  }
  ASSERT_EQ(read_one(said[0]), 'y') << "the new program runs while the old one still holds both";
  old_program.reset();  // the old program ends

  InstanceLock on_old;
  EXPECT_EQ(on_old.claim(old_folder.path(), "", 1s), Claim::ours) << "the old folder is let go";
  InstanceLock on_new;
  EXPECT_EQ(on_new.claim(new_folder.path(), "", 5s), Claim::presented) << "the new folder was never free";
  int status = -1;
  waitpid(restarted, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(said[0]);
  close(said[1]);
}

TEST(InstanceLock, ALinkInPlaceOfTheLockFileIsNeverWrittenThrough) {
  TempDir folder, other;
  { std::ofstream(other / "notes.txt") << "keep"; }
  fs::create_symlink(other / "notes.txt", folder / "kavelo_pro.lock");
  InstanceLock lock;
  EXPECT_EQ(lock.claim(folder.path(), "", 1s), Claim::ours);
  EXPECT_EQ(file_text(other / "notes.txt"), "keep");
}
