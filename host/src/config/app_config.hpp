/*
** The compiled-in application context: identity, the one window, the
** updater's settings, package information, the grants and the embedded
** interface files. Built once per process and read-only afterwards.
*/
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "embedded_assets.hpp"
#include "grants.hpp"

namespace kavelo {

inline constexpr const char* kProductName = "كافيلو برو";
inline constexpr const char* kVersion = "2.0.0";
inline constexpr const char* kAppIdentifier = "com.tarnwick.kavelo-pro";

struct WindowSettings {
  std::string label;
  std::string page;  // path in the embedded files
  std::string title;
  double width = 0, height = 0;
  double min_width = 0, min_height = 0;
  bool centered = false;
  bool visible = true, focused = true, focusable = true;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool fullscreen = false, maximized = false;
  bool decorated = true, shadow = true, transparent = false;
  bool always_on_top = false, always_on_bottom = false, all_workspaces = false;
  bool skip_taskbar = false, content_protected = false;
  bool drag_drop = true;
  bool zoom_hotkeys = false;
  bool autofill = true;
  bool incognito = false;
};

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // tried in this order
  bool allow_plain_http = true;        // the loopback endpoint needs it
  bool accept_invalid_certs = false;
  std::string public_key;              // base64 of a minisign public key file
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowSettings> windows;
  std::string dev_url;       // the interface's development server
  std::string frontend_dist;
  std::vector<std::string> icons;
  std::optional<std::string> content_security_policy;  // none: nothing added
  UpdaterSettings updater;
};

struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre_release, build;
};

/* Parses a semantic version; nothing when the text is not one. */
std::optional<SemVer> parse_semver(const std::string& text);

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

/* A window icon: side x side pixels of red, green, blue and alpha, rows one after another. */
struct WindowIcon {
  int side = 0;
  const std::uint8_t* rgba = nullptr;
};

struct AppContext {
  AppConfig config;
  EmbeddedAssets assets;
  PackageInfo package;
  GrantTable grants;
  std::span<const WindowIcon> icons;  // one for each size the package ships, smallest first
};

AppContext build_app_context(EmbeddedAssets assets);

/* The window's icons, compiled in. */
std::span<const WindowIcon> window_icons();

}  // namespace kavelo
