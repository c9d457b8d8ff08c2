/*
 * Checks for a newer release and installs it over the program file. check_for_update asks the
 * endpoints in turn, fetch gets each document, parse_release turns it into a ReleaseInfo, and
 * compare_versions decides whether it is offered. download_and_install then takes such a
 * ReleaseInfo through a fixed order: download to a temporary file, flush and close, verify the
 * signature, set the mode, rename. Failures travel back as UpdateCheckError values, and
 * PendingFile removes the temporary file on each early return.
 */
#include "updater.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

#include <curl/curl.h>

#include "../lib/json_reader.hpp"
#include "minisign.hpp"

namespace kavelo {

namespace {

constexpr size_t kMaxDocument = 1 << 20;

bool is_numeric(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Gives at least one part, even for an empty text, and keeps empty parts between dots. At the last
// part dot is npos, and substr cuts the huge length down to what is left.
std::vector<std::string> split_dots(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t dot = s.find('.', start);
    out.push_back(s.substr(start, dot - start));
    if (dot == std::string::npos) return out;
    start = dot + 1;
  }
}

/* Pre-release identifiers: numeric ones compare as numbers and rank below
** alphanumeric ones; a shorter list that is a prefix ranks lower. */
int compare_pre_release(const std::string& a, const std::string& b) {
  if (a == b) return 0;
  if (a.empty()) return 1;  // a release ranks above any of its pre-releases
  if (b.empty()) return -1;
  auto x = split_dots(a), y = split_dots(b);
  for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
    bool nx = is_numeric(x[i]), ny = is_numeric(y[i]);
    if (nx && ny) {
      // Numbers are compared as text, so no length can overflow: the one with more digits is
      // larger, "9" before "10", and equal lengths compare digit by digit. This holds for numbers
      // without leading zeros.
      if (x[i].size() != y[i].size()) return x[i].size() < y[i].size() ? -1 : 1;
      if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    } else if (nx != ny) {
      return nx ? -1 : 1;
    } else if (x[i] != y[i]) {
      return x[i] < y[i] ? -1 : 1;
    }
  }
  // All shared parts were equal, so the length decides: "alpha" ranks below "alpha.1".
  return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

// The limit is on the whole body so far, not on one chunk. Returning less than was given makes
// curl stop with a write error, which fetch then reports.
size_t collect(char* data, size_t size, size_t n, void* out) {
  auto* body = static_cast<std::string*>(out);
  if (body->size() + size * n > kMaxDocument) return 0;  // refuses an oversized answer
  body->append(data, size * n);
  return size * n;
}

void start_curl() {
  static std::once_flag started;
  std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

/* The document's text, or the reason this endpoint gave none. */
std::variant<std::string, UpdateCheckError> fetch(const std::string& url, bool allow_plain_http) {
  start_curl();
  CURL* curl = curl_easy_init();
  if (!curl) return UpdateCheckError{"the network library could not start"};
  std::string body;
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, allow_plain_http ? "https,http" : "https");
  // Redirects need their own list: curl follows them by itself here, and without this line an
  // HTTPS endpoint could lead on to plain HTTP although the settings do not allow it.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, allow_plain_http ? "https,http" : "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  // This bounds the whole transfer, unlike the package download, which has no total limit.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  // Keeps curl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  // curl does not fill the buffer for every failure; when it is still empty, the general text for
  // the code is used.
  if (rc != CURLE_OK) return UpdateCheckError{url + ": " + (*error ? error : curl_easy_strerror(rc))};
  if (status != 200) return UpdateCheckError{url + ": the server answered " + std::to_string(status)};
  return body;
}

// Scheme and host are lowered so that callers can compare them with lower-case literals. The text
// curl hands out is ours to free.
std::optional<std::string> url_part(CURLU* u, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(u, part, &text, 0) != CURLUE_OK) return std::nullopt;
  std::string out = text;
  curl_free(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

/* A file created beside the program, removed again unless installed. */
class PendingFile {
 public:
  // The file lies in the program's own folder because a rename replaces a file in one step just
  // within one file system. mkstemp fills in the X's of pattern itself, and path_ is set on
  // success alone, so the destructor never unlinks a name that was not created here.
  explicit PendingFile(const std::filesystem::path& program) {
    std::string pattern = (program.parent_path() / ("." + program.filename().string() + ".update-XXXXXX")).string();
    fd_ = mkstemp(pattern.data());
    if (fd_ >= 0) path_ = pattern;
  }
  ~PendingFile() {
    close_file();
    if (!path_.empty()) unlink(path_.c_str());
  }
  // A copy would close the same descriptor and unlink the same file a second time.
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  int fd() const { return fd_; }
  const std::filesystem::path& path() const { return path_; }
  // fd_ is cleared before the close, so the destructor cannot close the number again after it may
  // have been reused. A file already closed counts as success.
  bool close_file() {
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || close(fd) == 0;
  }
  void installed() { path_.clear(); }

 private:
  int fd_ = -1;
  std::filesystem::path path_;
};

// What curl's write callback needs for one request. It holds borrowed pointers, so the handle and
// the events must live until curl_easy_perform returns.
struct Transfer {
  CURL* curl;
  int fd;
  const DownloadEvents* events;
  bool started = false;
  int write_error = 0;  // errno of a failed write; curl may reset errno afterwards
};

size_t write_package(char* data, size_t size, size_t n, void* out) {
  auto* t = static_cast<Transfer*>(out);
  long status = 0;
  curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
  // The chunk is reported as taken, so the request ends normally and download_package can look at
  // the status and the redirect address.
  if (status != 200) return size * n;  // the body of a redirect or an error is not the package
  // The first chunk of the package announces the download, once. curl gives -1 when the server
  // named no length, and the listener then gets no value.
  if (!t->started) {
    t->started = true;
    curl_off_t length = -1;
    curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    t->events->started(length >= 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
  }
  // write may take part of a chunk: of 16384 bytes perhaps 10000, and the next turn offers the
  // remaining 6384.
  for (size_t done = 0; done < size * n;) {
    ssize_t w = write(t->fd, data + done, size * n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // write_error must not be zero, as download_package tells a disk failure by it; a write that
      // took nothing sets no errno and is reported as a full disk.
      t->write_error = w < 0 ? errno : ENOSPC;
      return 0;
    }
    done += size_t(w);
  }
  t->events->progress(size * n);
  return size * n;
}

/* Fetches the package into `fd`, following each redirect only to an
** address that is itself allowed. */
std::optional<UpdateCheckError> download_package(std::string url, bool allow_plain_http, int fd,
                                                 const DownloadEvents& events) {
  start_curl();
  // Six requests at most: the first address and five redirects.
  for (int hop = 0; hop <= 5; ++hop) {
    // Checked on each turn, so the address from the release document and each redirect target meet
    // the same rule before a connection is made.
    if (!package_address_allowed(url, allow_plain_http))
      return UpdateCheckError{url + ": packages are fetched only over HTTPS"};
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return UpdateCheckError{"the network library could not start"};
    Transfer t{curl.get(), fd, &events};
    char error[CURL_ERROR_SIZE] = "";
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https,http");
    // curl must not follow redirects itself, or the next address would skip the check at the top
    // of the loop.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
    // A slow line may take long; a stalled one is given up after a minute.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write_package);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    CURLcode rc = curl_easy_perform(c);
    // Looked at before rc, because curl reports a refused chunk just as a general write error and
    // the system's reason would be lost.
    if (t.write_error)
      return UpdateCheckError{std::string("the package cannot be written: ") + std::strerror(t.write_error)};
    if (rc != CURLE_OK) return UpdateCheckError{url + ": " + (*error ? error : curl_easy_strerror(rc))};
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status == 200) {
      // An empty body never reaches write_package, so the start is announced here and listeners
      // still get started before finished.
      if (!t.started) events.started(0);
      events.finished();
      return std::nullopt;
    }
    char* next = nullptr;
    curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &next);
    // Ends on any status that is not a redirect, and on a 3xx answer without a target, such as
    // 304.
    if (status / 100 != 3 || !next) return UpdateCheckError{url + ": the server answered " + std::to_string(status)};
    // next belongs to the curl handle, which is freed at the end of this turn; the assignment
    // copies the text in time.
    url = next;
  }
  return UpdateCheckError{"the package's address redirects too often"};
}

}  // namespace

// An address that curl cannot parse, or that has no scheme, is refused. The host must match as a
// whole, so a longer name that merely begins with "localhost" does not pass, and the IPv6 loopback
// is written in brackets as curl returns it.
bool package_address_allowed(const std::string& url, bool allow_plain_http) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
  auto scheme = url_part(u.get(), CURLUPART_SCHEME);
  auto host = url_part(u.get(), CURLUPART_HOST);
  if (!scheme || !host) return false;
  if (*scheme == "https") return true;
  return allow_plain_http && *scheme == "http" && (*host == "127.0.0.1" || *host == "localhost" || *host == "[::1]");
}

std::optional<UpdateCheckError> download_and_install(const UpdaterSettings& settings, const ReleaseInfo& release,
                                                     const std::filesystem::path& program,
                                                     const DownloadEvents& events) {
  struct stat old{};
  if (stat(program.c_str(), &old) != 0)
    return UpdateCheckError{"the program file cannot be found: " + std::string(std::strerror(errno))};
  PendingFile pending(program);
  if (pending.fd() < 0)
    return UpdateCheckError{"the update cannot be written beside the program: " + std::string(std::strerror(errno))};
  if (auto err = download_package(release.url, settings.allow_plain_http, pending.fd(), events)) return err;
  // The data must be on disk before the rename, or a crash could leave the program's name on an
  // incomplete file. The close is checked too, since some file systems report a failed write that
  // late.
  if (fsync(pending.fd()) != 0 || !pending.close_file())
    return UpdateCheckError{"the package cannot be written: " + std::string(std::strerror(errno))};
  // Verification reads the finished file by its path, so it comes after the close and before
  // anything touches the program.
  if (auto bad = verify_minisign(settings.public_key, release.signature, pending.path()))
    return UpdateCheckError{*bad};
  // mkstemp creates the file for its owner alone, so the old mode is put on before the rename;
  // otherwise the program could stand there without its execute bits. The mask drops the file
  // type: 0100755 becomes 0755.
  if (chmod(pending.path().c_str(), old.st_mode & 07777) != 0 || rename(pending.path().c_str(), program.c_str()) != 0)
    return UpdateCheckError{"the update cannot be installed: " + std::string(std::strerror(errno))};
  pending.installed();
  return std::nullopt;
}

int compare_versions(const SemVer& a, const SemVer& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  return compare_pre_release(a.pre_release, b.pre_release);  // build metadata has no say
}

std::variant<ReleaseInfo, UpdateCheckError> parse_release(const std::string& text) {
  using nlohmann::json;
  Parsed<json> read = read_json(text);
  const json* found = std::get_if<json>(&read);
  if (!found || !found->is_object()) return UpdateCheckError{"the release document is not a JSON object"};
  const json& doc = *found;
  // A missing key and a value of another type both give an empty text. Notes or a date of the
  // wrong type are thus dropped quietly, while a url or signature of the wrong type ends in the
  // missing-package error below.
  auto text_of = [&](const json& o, const char* key) -> std::string {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  ReleaseInfo r;
  r.version = text_of(doc, "version");
  if (!parse_semver(r.version)) return UpdateCheckError{"the release document has no valid version"};
  r.body = text_of(doc, "notes");
  r.date = text_of(doc, "pub_date");
  auto platforms = doc.find("platforms");
  if (platforms != doc.end() && platforms->is_object()) {
    auto p = platforms->find(kUpdatePlatform);
    if (p != platforms->end() && p->is_object()) {
      r.url = text_of(*p, "url");
      r.signature = text_of(*p, "signature");
    }
  }
  if (r.url.empty() || r.signature.empty())
    return UpdateCheckError{std::string("the release document has no package for ") + kUpdatePlatform};
  return r;
}

// The first endpoint with a valid document settles the matter, even if its version is old; later
// ones are asked just after a failure. When all fail, the last one's error is returned.
std::variant<std::optional<ReleaseInfo>, UpdateCheckError> check_for_update(const UpdaterSettings& settings,
                                                                            const std::string& current_version) {
  auto current = parse_semver(current_version);
  if (!current) return UpdateCheckError{"the running version is not a semantic version"};
  UpdateCheckError last{"no update endpoint is configured"};
  for (const std::string& endpoint : settings.endpoints) {
    auto fetched = fetch(endpoint, settings.allow_plain_http);
    if (auto* err = std::get_if<UpdateCheckError>(&fetched)) {
      last = *err;
      continue;
    }
    auto parsed = parse_release(std::get<std::string>(fetched));
    if (auto* err = std::get_if<UpdateCheckError>(&parsed)) {
      last = UpdateCheckError{endpoint + ": " + err->text};
      continue;
    }
    ReleaseInfo r = std::get<ReleaseInfo>(parsed);
    // The dereference relies on parse_release having refused versions that do not parse. An equal
    // version compares as 0 and is not offered, nor is an older one.
    if (compare_versions(*parse_semver(r.version), *current) <= 0) return std::optional<ReleaseInfo>();
    r.current_version = current_version;
    return std::optional<ReleaseInfo>(std::move(r));
  }
  return last;
}

// The package's address and signature are left out, so the page does not see them.
nlohmann::json update_info_json(const ReleaseInfo& r) {
  return {{"version", r.version}, {"currentVersion", r.current_version}, {"date", r.date}, {"body", r.body}};
}

}  // namespace kavelo
