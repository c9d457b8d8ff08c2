/*
** The values of the application context. The updater's key and the host of
** its HTTPS endpoint are build settings (KAVELO_UPDATE_HOST and
** KAVELO_UPDATE_PUBKEY); everything else is fixed here.
*/
#include "app_config.hpp"

#include <stdexcept>

#ifndef KAVELO_UPDATE_HOST
#error "KAVELO_UPDATE_HOST must be set by the build"
#endif
#ifndef KAVELO_UPDATE_PUBKEY
#error "KAVELO_UPDATE_PUBKEY must be set by the build"
#endif

namespace kavelo {

static WindowSettings main_window() {
  // Settings not assigned here keep the defaults in WindowSettings, so the window is resizable but
  // not centered.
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
  // KAVELO_UPDATE_HOST has to be a string literal with a bare host name, as scheme and path are
  // joined on here.
  c.updater.endpoints = {
      std::string("https://") + KAVELO_UPDATE_HOST + "/kavelopro/latest.json",
      "http://127.0.0.1:8787/kavelopro/latest.json",
  };
  c.updater.public_key = KAVELO_UPDATE_PUBKEY;

  // Moving takes over the hash containers without copying them; the files span still refers to the
  // caller's table, which must outlive the context.
  ctx.assets = std::move(assets);

  // "2.0.0" has to parse before *version is read below; a kVersion that does not parse throws, and
  // no context is returned.
  auto version = parse_semver(kVersion);
  if (!version) throw std::logic_error("the compiled-in version is not a semantic version");
  // Filled by position: the two empty strings are authors and description.
  ctx.package = PackageInfo{kProductName, *version, "", "", "kavelo-pro"};

  ctx.grants = build_grant_table();
  ctx.icons = window_icons();
  return ctx;
}

}  // namespace kavelo
