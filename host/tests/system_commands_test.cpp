// Host-level commands: the scheme rule, help pages and the opener.
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "commands/system.hpp"
#include "test_support.hpp"

using namespace kavelo;
using kavelo::testing::HostFixture;
namespace fs = std::filesystem;
using nlohmann::json;

// Letters, digits, plus, hyphen and dot pass in either case. The refused names include Arabic
// letters and a name with only a line break at its end, so a check that ignores a final line break
// would not do.
TEST(SystemCommands, SchemeRule) {
  for (const char* ok : {"whatsapp", "web+app", "a-b.c", "X1"}) EXPECT_TRUE(is_valid_scheme(ok)) << ok;
  for (const char* bad : {"", "what sapp", "a/b", "a:b", "a\\b", "واتس", "a;rm", "a\n"})
    EXPECT_FALSE(is_valid_scheme(bad)) << bad;
}

// Two dots in a row are refused anywhere, so a..b.html fails although it holds no path separator.
TEST(SystemCommands, HelpPageNameRule) {
  for (const char* ok : {"index.html", "01.html", "21.html"}) EXPECT_TRUE(is_valid_help_page(ok)) << ok;
  for (const char* bad : {"", "..", "a..b.html", "../x.html", "a/b.html", "a\\b.html", "c:x", "*.html", "a?.html",
                          "\"a\".html", "<a>.html", "a|b.html"})
    EXPECT_FALSE(is_valid_help_page(bad)) << bad;
}

// The resource folder comes before the program folder, and in each of them resources/help comes
// before help. A folder that is not known adds no candidates: four become two, then none.
TEST(SystemCommands, HelpCandidatesInOrder) {
  auto c = help_candidates(fs::path("/res"), fs::path("/prog"), "index.html");
  std::vector<fs::path> expected = {"/res/resources/help/index.html", "/res/help/index.html",
                                    "/prog/resources/help/index.html", "/prog/help/index.html"};
  EXPECT_EQ(c, expected);
  EXPECT_EQ(help_candidates(std::nullopt, fs::path("/prog"), "a.html").size(), 2u);
  EXPECT_TRUE(help_candidates(std::nullopt, std::nullopt, "a.html").empty());
}

TEST(SystemCommands, RefusalsAreAnsweredBeforeAnythingIsLookedUp) {
  HostFixture host;
  // No application handle is needed to refuse a scheme or to read the url.
  EXPECT_EQ(host.call("is_protocol_registered", {{"scheme", "bad scheme"}}).value, false);
  EXPECT_EQ(host.call("is_protocol_registered", {{"scheme", ""}}).value, false);
  // A scheme that breaks the rule is answered with false, but a call without the scheme key is an
  // error.
  EXPECT_FALSE(host.call("is_protocol_registered", json::object()).ok);
}

namespace {

/* Points the opener at a script that writes each argument it gets on a
** line of its own, for as long as it lives. */
class RecordingOpener {
 public:
  // The variable is set for as long as this object lives, so the object has to exist before the
  // command is called.
  explicit RecordingOpener(const kavelo::testing::TempDir& dir)
      : log_(dir / "opened.txt"), env_("KAVELO_OPENER", (dir / "opener.sh").string()) {
    fs::path script = dir / "opener.sh";
    // The script writes to a .tmp file and moves it into place, so once the log exists it is
    // complete. Each argument gets its own line, which makes a split argument visible.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << log_.string()
                          << ".tmp'\nmv '" << log_.string() << ".tmp' '" << log_.string() << "'\n";
    // The script is started as a program, so it needs the right to execute.
    fs::permissions(script, fs::perms::owner_all);
  }

  // The command may answer before the script is done, so this polls for up to about five seconds.
  // If no log appears the result is empty and the comparison in the test fails.
  std::string wait_for_log() const {
    for (int i = 0; i < 200 && !fs::exists(log_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::ifstream in(log_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  fs::path log_;
  kavelo::testing::ScopedEnv env_;
};

}  // namespace

TEST(SystemCommands, OpenExternalPassesTheAddressAsOneArgument) {
  HostFixture host;
  RecordingOpener opener(host.dir());
  // Spaces, quotes, an ampersand and a semicolon would be split or acted on by a shell. The log
  // must hold the address unchanged on a single line.
  const std::string url = "https://wa.me/963933?text=\"مرحبا\" & 'x'; rm -rf /";
  EXPECT_TRUE(host.call("open_external", {{"url", url}}).ok);
  EXPECT_EQ(opener.wait_for_log(), url + "\n");
}

TEST(SystemCommands, OpenExternalFailsWithTheSystemTextWhenTheOpenerCannotStart) {
  HostFixture host;
  // Nothing exists at this path, so starting the opener fails, and the system's own text has to
  // reach the answer.
  kavelo::testing::ScopedEnv opener("KAVELO_OPENER", (host.dir() / "missing-opener").string());
  auto a = host.call("open_external", {{"url", "https://example.com"}});
  EXPECT_FALSE(a.ok);
  EXPECT_NE(a.error.find("No such file or directory"), std::string::npos) << a.error;
}

TEST(SystemCommands, OpenHelpTakesTheFirstCandidateAndListsThemAllWhenNoneExists) {
  HostFixture host;
  RecordingOpener opener(host.dir());
  fs::path res = host.dir() / "res";
  host.app.resources = res;
  fs::create_directories(res / "resources" / "help");
  fs::create_directories(res / "help");
  // Both places hold the page, so the path in the log shows which of them was taken.
  std::ofstream(res / "resources" / "help" / "index.html") << "a";
  std::ofstream(res / "help" / "index.html") << "b";
  EXPECT_TRUE(host.call("open_help", {{"page", "index.html"}}).ok);
  EXPECT_EQ(opener.wait_for_log(), (res / "resources" / "help" / "index.html").string() + "\n");

  // This page exists in no candidate folder, so the error lists the paths tried, in search order.
  auto missing = host.call("open_help", {{"page", "07.html"}});
  const std::string prefix = "ملف المساعدة غير موجود. تم البحث في: ";
  ASSERT_EQ(missing.error.rfind(prefix, 0), 0u) << missing.error;
  std::string list = missing.error.substr(prefix.size());
  EXPECT_EQ(list.rfind((res / "resources" / "help" / "07.html").string() + " | " +
                           (res / "help" / "07.html").string() + " | ",
                       0),
            0u)
      << list;
  // Three separators mean four paths. The last two are only counted, because they depend on where
  // the program lies, which the test does not set.
  EXPECT_EQ(std::count(list.begin(), list.end(), '|'), 3);

  // A name that breaks the rule gets its own message and no list of searched paths.
  EXPECT_EQ(host.call("open_help", {{"page", "../x.html"}}).error, "اسم صفحة المساعدة غير صالح: ../x.html");
}

TEST(SystemCommands, RestartIsNeverAnswered) {
  HostFixture host;
  // The responder is not called, so answered keeps its starting value of false. The test
  // application only counts the restart.
  auto a = host.call("restart_app");
  EXPECT_FALSE(a.answered);
  EXPECT_EQ(host.app.restarts, 1);
}

TEST(SystemCommands, ProtocolRegisteredFollowsTheDesktopDefaultHandler) {
  HostFixture host;
  // The handler lookup is pointed at folders of the test's own, so the handlers set up on the
  // machine's desktop for this user do not decide the result.
  fs::path config = host.dir() / "config", data = host.dir() / "data";
  fs::create_directories(config);
  fs::create_directories(data / "applications");
  // The default names a desktop file, and the file of that name is written below under
  // applications, so that the entry leads to a handler that exists.
  std::ofstream(config / "mimeapps.list") << "[Default Applications]\nx-scheme-handler/whatsapp=wa-test.desktop\n";
  std::ofstream(data / "applications" / "wa-test.desktop")
      << "[Desktop Entry]\nType=Application\nName=W\nExec=true %u\nMimeType=x-scheme-handler/whatsapp;\n";
  kavelo::testing::ScopedEnv config_home("XDG_CONFIG_HOME", config.string());
  kavelo::testing::ScopedEnv data_home("XDG_DATA_HOME", data.string());
  EXPECT_EQ(host.call("is_protocol_registered", {{"scheme", "whatsapp"}}).value, true);
  // A valid scheme without a handler is also answered with false, not with an error.
  EXPECT_EQ(host.call("is_protocol_registered", {{"scheme", "kavelo-none"}}).value, false);
}
