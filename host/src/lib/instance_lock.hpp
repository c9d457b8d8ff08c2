/*
** One running program per data folder.
**
** The program holds an advisory lock (flock) on "kavelo_pro.lock" in its
** data folder for as long as it runs. The system drops it with the last
** descriptor of the open file, so a program that crashed never blocks the
** next start. The holder writes its process id into the file and listens
** on an abstract local socket named after that id; the name goes with the
** socket, so there is no socket file to go stale and no path length to
** mind. A start that finds the folder locked reads the id, connects and
** asks for the window instead of opening the database. An id that no one
** answers while the lock is free is stale: the next holder writes its own.
**
** A lock is one open file shared by every process that has a descriptor
** of it. A restart hands its descriptors to the new program (process.hpp);
** from then on both hold the lock, and it comes free only when neither
** does, so no start can slip in between the old program and the new.
*/
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavelo {

inline constexpr const char* kLockFileName = "kavelo_pro.lock";

/* How long a later start waits for the running program to answer. */
inline constexpr std::chrono::seconds kPresentPatience{5};

/* Owns one descriptor. */
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  ~UniqueFd();
  int get() const { return fd_; }
  int release();

 private:
  int fd_ = -1;
};

class InstanceLock {
 public:
  enum class Claim {
    ours,       // this process runs on the folder
    presented,  // the running program showed its window
    no_answer,  // the running program did not answer in time
  };

  /* handed_on: the descriptors a restart passed to this process; the one
  ** that locks the folder claim is asked for is kept, the rest closed. */
  explicit InstanceLock(std::vector<int> handed_on = {});
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  /* The data folder of this process, before anything in it is opened.
  ** When another process holds it, that one is asked to show its window
  ** (passing startup_id, the desktop's token for this start) and given
  ** up to patience to answer; a holder that ends meanwhile leaves the
  ** folder to this process. A lock file that cannot be opened (a
  ** read-only folder) leaves the folder ours without a lock. */
  Claim claim(const std::filesystem::path& folder, std::string_view startup_id,
              std::chrono::milliseconds patience);

  /* One more folder held at once, for the rest of the process or until a
  ** restart hands it on; false when another process holds it. */
  bool hold(const std::filesystem::path& folder);

  /* Readable when a later start asks for the window; -1 before claim has
  ** made a folder ours. */
  int listener() const { return listener_.get(); }

  /* The lock descriptors for the restarted program. The socket is closed
  ** first, so that a start in between finds no one and asks again. */
  std::vector<int> hand_on();

 private:
  struct Held {
    UniqueFd fd;
    dev_t device;
    ino_t inode;
  };
  std::optional<Held> take(const std::filesystem::path& folder);
  void keep(Held held);

  std::vector<Held> held_;
  std::vector<UniqueFd> handed_on_;
  UniqueFd listener_;
};

/* The server's side, one request at a time: a waiting connection (-1 when
** none), the desktop's token the request carries (nothing when it is no
** request), and the answer that the window has been shown. */
int accept_present_request(int listener);
std::optional<std::string> read_present_request(int connection);
void confirm_presented(int connection);

}  // namespace kavelo
