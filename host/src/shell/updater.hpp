/*
** The self-update service's check: fetch the release document from the
** configured endpoints in order, and offer it when its version is newer
** than the running one by semantic-version precedence.
**
** The release document ("latest.json"):
**   {
**     "version":  "2.1.0",                    semantic version, required
**     "notes":    "…",                        release notes, optional
**     "pub_date": "2026-12-01T09:00:00Z",     optional
**     "platforms": {
**       "linux-x86_64": { "url": "https://…", "signature": "<Base64 of the minisign signature file>" }
**     }
**   }
** An endpoint that cannot be reached, answers other than 200, or serves a
** document that does not parse is passed over for the next one.
**
** The install downloads the package beside the program file, checks its
** signature, and only then renames it over the program: the old file stays
** whole until that one rename, and after any failure it is untouched.
*/
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "../config/app_config.hpp"

namespace kavelo {

inline constexpr const char* kUpdatePlatform = "linux-x86_64";

struct ReleaseInfo {
  std::string version;
  std::string current_version;
  std::string date;
  std::string body;
  std::string url;        // the package for this platform
  std::string signature;  // Base64 of its minisign signature
};

struct UpdateCheckError {
  std::string text;
};

/* Compares by semantic-version precedence: <0, 0 or >0. */
int compare_versions(const SemVer& a, const SemVer& b);

/* Reads a release document; the error names what is wrong with it. */
std::variant<ReleaseInfo, UpdateCheckError> parse_release(const std::string& text);

/* Nothing when the running version is current. */
std::variant<std::optional<ReleaseInfo>, UpdateCheckError> check_for_update(const UpdaterSettings& settings,
                                                                            const std::string& current_version);

/* Whether a package may be fetched from this address: HTTPS always, plain
** HTTP only on the loopback interface and only where the settings allow it. */
bool package_address_allowed(const std::string& url, bool allow_plain_http);

struct DownloadEvents {
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<void(std::size_t chunk_length)> progress;
  std::function<void()> finished;
};

/* Downloads the release's package, verifies it against the configured key
** and installs it over `program`, keeping its permission bits. Nothing when
** installed; otherwise why not, with `program` unchanged. */
std::optional<UpdateCheckError> download_and_install(const UpdaterSettings& settings, const ReleaseInfo& release,
                                                     const std::filesystem::path& program,
                                                     const DownloadEvents& events);

/* What the page receives for an offered update. */
nlohmann::json update_info_json(const ReleaseInfo& r);

}  // namespace kavelo
