#include "instance_lock.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <thread>

#include "../config/app_config.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace kavelo {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

int UniqueFd::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

namespace {

// A request is the mark and the desktop's token; the answer one byte.
constexpr char kRequestMark = 'P';
constexpr char kShownMark = '1';
constexpr std::size_t kMaxToken = 256;
constexpr auto kRetryPause = std::chrono::milliseconds(50);

/* The abstract name of the socket of the program with this id: a NUL
** byte first, no NUL at the end. */
socklen_t socket_address(pid_t pid, sockaddr_un& addr) {
  const std::string name = std::string(kAppIdentifier) + "/" + std::to_string(pid);
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path + 1, name.data(), name.size());
  return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

UniqueFd open_listener() {
  UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  sockaddr_un addr;
  const socklen_t len = socket_address(::getpid(), addr);
  if (fd.get() < 0 || ::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
      ::listen(fd.get(), 8) != 0)
    return UniqueFd();
  return fd;
}

/* The id the lock file names, when it holds nothing but one. */
std::optional<pid_t> holder_of(int lock) {
  char text[16];
  const ssize_t n = ::pread(lock, text, sizeof text, 0);
  if (n <= 1 || n >= ssize_t(sizeof text) || text[n - 1] != '\n') return std::nullopt;
  pid_t pid = 0;
  auto [end, ec] = std::from_chars(text, text + n - 1, pid);
  if (ec != std::errc() || end != text + n - 1 || pid <= 0) return std::nullopt;
  return pid;
}

/* A holder whose id could not be written is never found: later starts
** say that it does not answer. */
void write_holder(int lock) {
  const std::string text = std::to_string(::getpid()) + "\n";
  if (::ftruncate(lock, 0) == 0) (void)!::pwrite(lock, text.data(), text.size(), 0);
}

/* True when the program with this id answered before the deadline that
** its window is shown. */
bool ask_to_present(pid_t pid, std::string_view token, Clock::time_point deadline) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  sockaddr_un addr;
  const socklen_t len = socket_address(pid, addr);
  if (fd.get() < 0 || ::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), len) != 0) return false;
  std::string request(1, kRequestMark);
  if (token.size() <= kMaxToken) request += token;
  if (::send(fd.get(), request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) return false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd.get(), POLLIN, 0};
    const int ready = ::poll(&p, 1, int(left));
    if (ready < 0 && errno == EINTR) continue;
    char answer = 0;
    return ready > 0 && ::recv(fd.get(), &answer, 1, 0) == 1 && answer == kShownMark;
  }
}

}  // namespace

InstanceLock::InstanceLock(std::vector<int> handed_on) {
  for (int fd : handed_on) handed_on_.emplace_back(fd);
}

std::optional<InstanceLock::Held> InstanceLock::take(const fs::path& folder) {
  // Never through a link: the holder writes into this file.
  UniqueFd fd(::open((folder / kLockFileName).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
  struct stat st;
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  Held held{std::move(fd), st.st_dev, st.st_ino};
  // The restart's own descriptor of the same file already holds the lock.
  for (UniqueFd& handed : handed_on_) {
    struct stat hs;
    if (::fstat(handed.get(), &hs) == 0 && hs.st_dev == held.device && hs.st_ino == held.inode) {
      held.fd = std::move(handed);
      break;
    }
  }
  return held;
}

void InstanceLock::keep(Held held) {
  write_holder(held.fd.get());
  held_.push_back(std::move(held));
}

InstanceLock::Claim InstanceLock::claim(const fs::path& folder, std::string_view startup_id,
                                        std::chrono::milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  std::optional<Held> file = take(folder);
  handed_on_.clear();  // any other: a folder the restarted program no longer runs on
  for (;;) {
    const bool locked = file && ::flock(file->fd.get(), LOCK_EX | LOCK_NB) == 0;
    // A file that cannot be opened or locked guards nothing: the folder is
    // ours as before there was a lock.
    if (locked || !file || (errno != EWOULDBLOCK && errno != EINTR)) {
      // The socket before the id, so that whoever reads the id finds it.
      listener_ = open_listener();
      if (locked) keep(std::move(*file));
      return Claim::ours;
    }
    if (auto pid = holder_of(file->fd.get()); pid && ask_to_present(*pid, startup_id, deadline))
      return Claim::presented;
    // Refused or not answered: the holder may be ending, or restarting
    // and about to name its successor.
    if (Clock::now() + kRetryPause >= deadline) return Claim::no_answer;
    std::this_thread::sleep_for(kRetryPause);
  }
}

bool InstanceLock::hold(const fs::path& folder) {
  std::optional<Held> file = take(folder);
  if (!file) return true;
  for (const Held& h : held_)
    if (h.device == file->device && h.inode == file->inode) return true;
  if (::flock(file->fd.get(), LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
  keep(std::move(*file));
  return true;
}

std::vector<int> InstanceLock::hand_on() {
  listener_ = UniqueFd();
  std::vector<int> fds;
  for (const Held& h : held_) fds.push_back(h.fd.get());
  return fds;
}

int accept_present_request(int listener) {
  return ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

std::optional<std::string> read_present_request(int connection) {
  char message[kMaxToken + 2];
  const ssize_t n = ::recv(connection, message, sizeof message, 0);
  if (n < 1 || message[0] != kRequestMark) return std::nullopt;
  std::string token(message + 1, std::size_t(n - 1));
  // Only a token the desktop could have made goes on to the window.
  const bool plain = token.size() <= kMaxToken &&
                     std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
  return plain ? token : std::string();
}

void confirm_presented(int connection) { ::send(connection, &kShownMark, 1, MSG_NOSIGNAL | MSG_DONTWAIT); }

}  // namespace kavelo
