/*
 * Reads and writes whole files through POSIX descriptors, so that the errno of a failing call can
 * be handed back in ec. Both writers share write_to: write_file_bytes truncates the target in
 * place, while replace_file_bytes fills and flushes a sibling, then renames it over the target. A
 * successful read or in-place write leaves ec untouched, so callers test the return value, not ec.
 */
#include "file_io.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kavelo {

std::optional<std::string> read_file_bytes(const std::filesystem::path& path, std::error_code& ec) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ec = std::error_code(errno, std::system_category());
    return std::nullopt;
  }
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // errno is copied before close, which may overwrite it.
      ec = std::error_code(errno, std::system_category());
      ::close(fd);
      return std::nullopt;
    }
    out.append(buf, size_t(n));
  }
  ::close(fd);
  return out;
}

static bool write_to(const std::filesystem::path& path, const std::string& bytes, bool flush, std::error_code& ec) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    ec = std::error_code(errno, std::system_category());
    return false;
  }
  size_t done = 0;
  // write may take fewer bytes than asked: if 60 of 100 go out, the next call starts at byte 60
  // and asks for 40.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ec = std::error_code(errno, std::system_category());
      ::close(fd);
      return false;
    }
    done += size_t(n);
  }
  if (flush && ::fsync(fd) != 0) {
    ec = std::error_code(errno, std::system_category());
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    ec = std::error_code(errno, std::system_category());
    return false;
  }
  return true;
}

bool write_file_bytes(const std::filesystem::path& path, const std::string& bytes, std::error_code& ec) {
  return write_to(path, bytes, false, ec);
}

bool replace_file_bytes(const std::filesystem::path& path, const std::string& bytes, std::error_code& ec) {
  // A sibling shares the target's folder, so the rename need not cross filesystems. For "a/b.json"
  // in process 42 it is "a/.b.json.42.part".
  const std::filesystem::path part =
      path.parent_path() / ("." + path.filename().string() + "." + std::to_string(::getpid()) + ".part");
  // Cleanup reports here, leaving the original failure in ec.
  std::error_code ignored;
  if (!write_to(part, bytes, true, ec)) {
    std::filesystem::remove(part, ignored);
    return false;
  }
  std::filesystem::rename(part, path, ec);
  if (ec) {
    std::filesystem::remove(part, ignored);
    return false;
  }
  // The rename itself reaches the disk with the folder's entry.
  int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace kavelo
