// The shell's rules that need no window: the opener's address rule, the
// grant table, the bridge's wire format and the embedded-file table.
#include <fstream>
#include <vector>

#include <gtest/gtest.h>
#include <sodium.h>

#include "config/app_config.hpp"
#include "shell/address_rule.hpp"
#include "shell/envelope.hpp"

using namespace kavelo;
using nlohmann::json;

TEST(AddressRule, WhatTheOpenerAccepts) {
  struct Case {
    const char* address;
    bool accepted;
  } cases[] = {
      {"https://ab", true},         {"http://example.com/x", true}, {"mailto:a@b.c", true},
      {"tel:0933", true},           {"https://_x", true},           {"https://a", false},
      {"https://.a", false},        {"HTTPS://example.com", false}, {"https://a\nb", false},
      {"https://a\xE2\x80\xA8", false}, {"/home/user/file.html", false}, {"file:///etc/passwd", false},
      {"javascript:alert(1)", false}, {"whatsapp://send?phone=1", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(opener_accepts(c.address), c.accepted) << c.address;
}

// A grant needs both the command and the window label to match. What is not in the table is
// refused, even for the main window.
TEST(Grants, OnlyTheMainWindowGetsBuiltinsAndOnlyTheGrantedOnes) {
  GrantTable t = build_grant_table();
  EXPECT_TRUE(t.allows("shell:app.version", "main"));
  EXPECT_TRUE(t.allows("shell:window.destroy", "main"));
  EXPECT_FALSE(t.allows("shell:app.version", "other"));
  for (const char* refused : {"shell:window.set_title", "shell:window.close", "shell:window.set_size",
                              "shell:window.center", "shell:dialog.open", "shell:shell.execute",
                              "shell:webview.print", "shell:window.maximize"})
    EXPECT_FALSE(t.allows(refused, "main")) << refused;
  // Goes through the whole table, so a grant added later for a second window, or under a name
  // without the shell: prefix, fails here without a case of its own.
  for (const auto& [name, labels] : t.entries()) {
    EXPECT_EQ(name.rfind("shell:", 0), 0u) << name;
    EXPECT_EQ(labels, std::set<std::string>{"main"}) << name;
  }
}

// parse_call gives an empty result and fills error on refusal. The arguments hold either JSON or
// raw bytes, depending on which key the call carries.
TEST(Envelope, CallsParseAndMalformedOnesAreRefusedWithAReason) {
  std::string error;
  auto call = parse_call(R"({"cmd":"get_all","args":{"collection":"users"}})", error);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->name, "get_all");
  EXPECT_EQ(std::get<json>(call->arguments), (json{{"collection", "users"}}));

  // 0 and 255 are the ends of the byte range; 256 is among the refused calls below.
  auto bytes = parse_call(R"({"cmd":"x","bytes":[0,255]})", error);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::get<RawPayload>(bytes->arguments), (RawPayload{0, 255}));

  // A call without args or bytes gets an empty object, not null.
  EXPECT_EQ(std::get<json>(parse_call(R"({"cmd":"x"})", error)->arguments), json::object());

  for (const char* bad : {"", "not json", "[1]", R"({"args":{}})", R"({"cmd":5})", R"({"cmd":"x","bytes":[256]})",
                          R"({"cmd":"x","bytes":"ab"})"}) {
    // Cleared each time, so that the text left by the previous case cannot satisfy the prefix
    // check.
    error.clear();
    EXPECT_FALSE(parse_call(bad, error)) << bad;
    EXPECT_EQ(error.rfind("malformed call: ", 0), 0u) << bad;
  }
}

TEST(Envelope, AnswersCarryValueOrPlainErrorAndSurviveInvalidUtf8) {
  EXPECT_EQ(envelope_of(CommandResult::text("[]")), R"({"ok":true,"value":"[]"})");
  EXPECT_EQ(envelope_of(CommandResult::nothing()), R"({"ok":true,"value":null})");
  EXPECT_EQ(envelope_of(CommandResult::json_text(R"([{"a":"\u0001"}])")), R"({"ok":true,"json":[{"a":"\u0001"}]})")
      << "a JSON document goes as its own text";
  EXPECT_EQ(envelope_of(CommandResult::failure("لم يتم اختيار مجلد")), R"({"error":"لم يتم اختيار مجلد","ok":false})");
  // The byte FF is never valid in UTF-8, and the library's default is to throw when writing it.
  // Here it becomes the replacement character, three bytes in UTF-8.
  EXPECT_EQ(json::parse(envelope_of(CommandResult::text("a\xFF"))).at("value"), "a\xEF\xBF\xBD");
}

TEST(AppContext, IdentityWindowAndUpdater) {
  AppContext ctx = build_app_context(make_embedded_assets());
  EXPECT_EQ(ctx.config.product_name, "كافيلو برو");
  // Sizes count bytes, not letters: nine Arabic letters of two bytes each and one space make 19.
  EXPECT_EQ(std::string(kProductName).size(), 19u);
  EXPECT_EQ(ctx.config.version, "2.0.0");
  ASSERT_EQ(ctx.config.windows.size(), 1u);
  const WindowSettings& w = ctx.config.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "كافيلو برو 2026 — Kavelo Pro 2026");
  // The 19 bytes of the name, 6 for the year with its spaces, 3 for the long dash and 16 for the
  // rest make 44.
  EXPECT_EQ(w.title.size(), 44u);
  EXPECT_EQ(w.width, 1280);
  EXPECT_EQ(w.height, 800);
  EXPECT_EQ(w.min_width, 1024);
  EXPECT_EQ(w.min_height, 700);
  EXPECT_FALSE(w.centered);
  EXPECT_FALSE(w.zoom_hotkeys);
  EXPECT_FALSE(ctx.config.content_security_policy);
  EXPECT_EQ(ctx.package.package_name, "kavelo-pro");
  EXPECT_EQ(ctx.package.version.major, 2u);
  ASSERT_EQ(ctx.config.updater.endpoints.size(), 2u);
  EXPECT_EQ(ctx.config.updater.endpoints[0].rfind("https://", 0), 0u);
  EXPECT_EQ(ctx.config.updater.endpoints[1], "http://127.0.0.1:8787/kavelopro/latest.json");
  EXPECT_EQ(ctx.config.updater.public_key.size(), 152u);
  // The window carries an icon at each size the package installs.
  std::vector<int> sides;
  // The order is checked along with the sizes, from small to large.
  for (const WindowIcon& icon : ctx.icons) sides.push_back(icon.side);
  EXPECT_EQ(sides, (std::vector<int>{32, 128, 256}));
}

// The part after the hyphen and the part after the plus are kept apart, and 10 is read as a
// number. Too few or too many parts, a leading zero, an empty pre-release and a leading v are all
// refused.
TEST(SemVer, ParsesReleaseAndPreReleaseTextsAndRefusesOthers) {
  auto v = parse_semver("2.10.3-beta.1+build.5");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->minor, 10u);
  EXPECT_EQ(v->pre_release, "beta.1");
  EXPECT_EQ(v->build, "build.5");
  for (const char* bad : {"", "2", "2.0", "2.0.0.0", "02.0.0", "2.0.x", "2.0.0-", "v2.0.0", "2..0"})
    EXPECT_FALSE(parse_semver(bad)) << bad;
}

namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as empty text.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Builds a hash source in the form a content security policy uses, single quotes included. The 32
// bytes of the hash become 44 base64 characters; with 8 before and 1 after, that gives the 53
// checked below.
std::string sha256_source(const std::string& content) {
  unsigned char d[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(d, reinterpret_cast<const unsigned char*>(content.data()), content.size());
  char b64[64];
  sodium_bin2base64(b64, sizeof b64, d, sizeof d, sodium_base64_VARIANT_ORIGINAL);
  return std::string("'sha256-") + b64 + "'";
}

}  // namespace

TEST(EmbeddedAssets, EveryBuiltFileIsStoredCompressedAndDecompressesToItself) {
  EmbeddedAssets a = make_embedded_assets();
  std::filesystem::path dist = KAVELO_UI_DIST;
  std::vector<std::string> scripts;
  size_t files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dist)) {
    if (!e.is_regular_file()) continue;
    ++files;
    // Files are looked up by their path below the built folder, with forward slashes and one
    // leading slash.
    std::string path = "/" + std::filesystem::relative(e.path(), dist).generic_string();
    const EmbeddedFile* f = a.find(path);
    ASSERT_NE(f, nullptr) << path;
    std::string content = read_file(e.path());
    EXPECT_EQ(decompress(*f), content) << path;
    if (path.ends_with(".js")) scripts.push_back(path);
  }
  // The loop shows that each built file is embedded; equal counts show that nothing else is.
  EXPECT_EQ(a.files.size(), files);
  // A directory walk has no fixed order, while script_hashes follows the sorted paths.
  std::sort(scripts.begin(), scripts.end());
  ASSERT_EQ(a.script_hashes.size(), scripts.size());
  for (size_t i = 0; i < scripts.size(); ++i) {
    // The leading slash is dropped first, since joining an absolute path to dist would replace
    // dist altogether.
    EXPECT_EQ(a.script_hashes[i], sha256_source(read_file(dist / scripts[i].substr(1))));
    EXPECT_EQ(a.script_hashes[i].size(), 53u);
  }
  EXPECT_TRUE(a.inline_script_hashes.empty());
  EXPECT_EQ(a.find("/missing.js"), nullptr);
  EXPECT_EQ(a.find("index.html"), nullptr) << "paths begin with a slash";
}

// Text types name their charset, and a path without an extension falls back to plain bytes.
TEST(EmbeddedAssets, ContentTypesByExtension) {
  EXPECT_EQ(content_type_for("/index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(content_type_for("/assets/index-x.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(content_type_for("/assets/index-x.css"), "text/css; charset=utf-8");
  EXPECT_EQ(content_type_for("/assets/Cairo-Bold-x.ttf"), "font/ttf");
  EXPECT_EQ(content_type_for("/assets/logo.png"), "image/png");
  EXPECT_EQ(content_type_for("/README"), "application/octet-stream");
}
