#include "updater.hpp"

#include <algorithm>
#include <cctype>
#include <mutex>

#include <curl/curl.h>

namespace kavelo {

namespace {

constexpr size_t kMaxDocument = 1 << 20;

bool is_numeric(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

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
      if (x[i].size() != y[i].size()) return x[i].size() < y[i].size() ? -1 : 1;
      if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    } else if (nx != ny) {
      return nx ? -1 : 1;
    } else if (x[i] != y[i]) {
      return x[i] < y[i] ? -1 : 1;
    }
  }
  return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

size_t collect(char* data, size_t size, size_t n, void* out) {
  auto* body = static_cast<std::string*>(out);
  if (body->size() + size * n > kMaxDocument) return 0;  // refuses an oversized answer
  body->append(data, size * n);
  return size * n;
}

/* The document's text, or the reason this endpoint gave none. */
std::variant<std::string, UpdateCheckError> fetch(const std::string& url, bool allow_plain_http) {
  static std::once_flag started;
  std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (!curl) return UpdateCheckError{"the network library could not start"};
  std::string body;
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, allow_plain_http ? "https,http" : "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, allow_plain_http ? "https,http" : "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK) return UpdateCheckError{url + ": " + (*error ? error : curl_easy_strerror(rc))};
  if (status != 200) return UpdateCheckError{url + ": the server answered " + std::to_string(status)};
  return body;
}

}  // namespace

int compare_versions(const SemVer& a, const SemVer& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  return compare_pre_release(a.pre_release, b.pre_release);  // build metadata has no say
}

std::variant<ReleaseInfo, UpdateCheckError> parse_release(const std::string& text) {
  using nlohmann::json;
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return UpdateCheckError{"the release document is not a JSON object"};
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
    if (compare_versions(*parse_semver(r.version), *current) <= 0) return std::optional<ReleaseInfo>();
    r.current_version = current_version;
    return std::optional<ReleaseInfo>(std::move(r));
  }
  return last;
}

nlohmann::json update_info_json(const ReleaseInfo& r) {
  return {{"version", r.version}, {"currentVersion", r.current_version}, {"date", r.date}, {"body", r.body}};
}

}  // namespace kavelo
