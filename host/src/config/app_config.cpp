/*
** The values of the application context. The updater's key and the host of
** its HTTPS endpoint are build settings (KAVELO_UPDATE_HOST and
** KAVELO_UPDATE_PUBKEY); everything else is fixed here.
*/
#include "app_config.hpp"

#include <charconv>
#include <stdexcept>

#ifndef KAVELO_UPDATE_HOST
#error "KAVELO_UPDATE_HOST must be set by the build"
#endif
#ifndef KAVELO_UPDATE_PUBKEY
#error "KAVELO_UPDATE_PUBKEY must be set by the build"
#endif

namespace kavelo {

static WindowSettings main_window() {
  WindowSettings w;
  w.label = "main";
  w.page = "index.html";
  w.title = "كافيلو برو 2026 — Kavelo Pro 2026";
  w.width = 1280;
  w.height = 800;
  w.min_width = 1024;
  w.min_height = 700;
  return w;
}

static bool parse_number(std::string_view s, std::uint64_t& out) {
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

std::optional<SemVer> parse_semver(const std::string& text) {
  SemVer v;
  std::string_view s = text;
  if (auto plus = s.find('+'); plus != std::string_view::npos) {
    v.build = std::string(s.substr(plus + 1));
    if (v.build.empty()) return std::nullopt;
    s = s.substr(0, plus);
  }
  if (auto dash = s.find('-'); dash != std::string_view::npos) {
    v.pre_release = std::string(s.substr(dash + 1));
    if (v.pre_release.empty()) return std::nullopt;
    s = s.substr(0, dash);
  }
  std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    size_t dot = s.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) return std::nullopt;
    if (!parse_number(s.substr(0, dot), *parts[i])) return std::nullopt;
    s = i < 2 ? s.substr(dot + 1) : std::string_view();
  }
  return v;
}

AppContext build_app_context(EmbeddedAssets assets) {
  AppContext ctx;
  AppConfig& c = ctx.config;
  c.product_name = kProductName;
  c.version = kVersion;
  c.identifier = kAppIdentifier;
  c.windows.push_back(main_window());
  c.dev_url = "http://localhost:1420/";
  c.frontend_dist = "../dist";
  c.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.ico"};
  c.updater.endpoints = {
      std::string("https://") + KAVELO_UPDATE_HOST + "/kavelopro/latest.json",
      "http://127.0.0.1:8787/kavelopro/latest.json",
  };
  c.updater.public_key = KAVELO_UPDATE_PUBKEY;

  ctx.assets = std::move(assets);

  auto version = parse_semver(kVersion);
  if (!version) throw std::logic_error("the compiled-in version is not a semantic version");
  ctx.package = PackageInfo{kProductName, *version, "", "", "kavelo-pro"};

  ctx.grants = build_grant_table();
  ctx.icon = &default_window_icon();
  return ctx;
}

}  // namespace kavelo
