// The command runner as a process: answers by line, dialogs through the
// test hook while other commands go on, and a restart that starts a new
// process on the same input and output.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "runner_process.hpp"
#include "test_support.hpp"

using kavelo::testing::Runner;
using kavelo::testing::TempDir;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The text goes to a file beside the hook and is then renamed over it. A rename within one folder
// is a single step, so the runner finds either no answer or the whole one, never half of it.
void answer_dialog(const fs::path& hook, const std::string& text) {
  fs::path tmp = hook.string() + ".tmp";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the rename.
  std::ofstream(tmp, std::ios::binary) << text;
  fs::rename(tmp, hook);
}

// Polls 200 times at 25 ms, so about five seconds at most. The request is removed once read, so
// that the next call waits for a new one and a later check for its absence is not misled by an old
// file.
json wait_for_request(const fs::path& hook) {
  fs::path req = hook.string() + ".request";
  for (int i = 0; i < 200 && !fs::exists(req); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  std::ifstream in(req);
  // With exceptions off, a request that never came parses to a discarded value, which equals no
  // expected object.
  json j = json::parse(in, nullptr, false);
  fs::remove(req);
  return j;
}

}  // namespace

TEST(Runner, AnswersEachLineWithItsIdAndMalformedLinesClearly) {
  TempDir home;
  Runner r(home);
  r.send({{"id", 1}, {"cmd", "no_such_command"}, {"args", json::object()}});
  EXPECT_EQ(r.receive(), (json{{"id", 1}, {"err", "command no_such_command not found"}}));
  // A bare string is valid JSON but has no id to send back, so the answer carries a null id. The
  // runner must go on reading afterwards, as the next call shows.
  r.send(json("not an object"));
  EXPECT_EQ(r.receive().at("id"), nullptr);
  r.send({{"id", "x"}, {"cmd", "load_products_cache"}});
  EXPECT_EQ(r.receive(), (json{{"id", "x"}, {"ok", nullptr}}));
  EXPECT_TRUE(fs::exists(home / "com.tarnwick.kavelo-pro" / "kavelo_pro.db"));
}

TEST(Runner, DialogsWaitForTheirAnswerWhileOtherCommandsAreAnswered) {
  TempDir home;
  fs::path hook = home / "dialog-answer";
  Runner r(home, {"KAVELO_DIALOG_ANSWER=" + hook.string()});

  r.send({{"id", 1}, {"cmd", "save_backup_dialog"}, {"args", {{"defaultName", "kavelo-pro-backup-2026-12-16.json"}}}});
  EXPECT_EQ(wait_for_request(hook), (json{{"kind", "save_file"},
                                          {"title", "حفظ نسخة احتياطية"},
                                          {"filters", {{{"name", "نسخة احتياطية (JSON)"}, {"extensions", {"json"}}}}},
                                          {"default_name", "kavelo-pro-backup-2026-12-16.json"}}));
  r.send({{"id", 2}, {"cmd", "load_products_cache"}});
  EXPECT_EQ(r.receive(), (json{{"id", 2}, {"ok", nullptr}})) << "answered while the dialog is open";
  // Command 1 is answered after command 2, so a caller has to match answers by id and not by
  // order.
  answer_dialog(hook, "/tmp/chosen.json");
  EXPECT_EQ(r.receive(), (json{{"id", 1}, {"ok", "/tmp/chosen.json"}}));

  r.send({{"id", 3}, {"cmd", "open_import_dialog"}});
  json asked = wait_for_request(hook);
  EXPECT_EQ(asked.at("title"), "اختيار ملف جهات اتصال الزبائن");
  EXPECT_EQ(asked.at("filters"), json::parse(R"j([{"extensions":["vcf","vcard"],"name":"ملف جهات اتصال (vCard)"},
    {"extensions":["csv"],"name":"جدول CSV"},{"extensions":["txt"],"name":"ملف نصي"}])j"));
  // Both dialogs use the same hook path. If the first answer still counted, this would give
  // /tmp/chosen.json instead of null.
  answer_dialog(hook, "");
  EXPECT_EQ(r.receive(), (json{{"id", 3}, {"ok", nullptr}})) << "an empty answer is a cancel";

  r.send({{"id", 4}, {"cmd", "choose_folder"}});
  EXPECT_EQ(r.receive(), (json{{"id", 4}, {"err", "invalid args `title` for command `choose_folder`: "
                                                  "command choose_folder missing required key title"}}));
  EXPECT_FALSE(fs::exists(hook.string() + ".request")) << "no dialog without its title";
}

TEST(Runner, RestartStartsANewProcessThatGoesOnAnswering) {
  TempDir home;
  Runner r(home);
  r.send({{"id", 1}, {"cmd", "restart_app"}});
  // The next line must go out only after the old process has ended, or that process could still
  // read it from the shared input.
  ASSERT_TRUE(r.first_process_ended());
  r.send({{"id", 2}, {"cmd", "load_products_cache"}});
  EXPECT_EQ(r.receive(), (json{{"id", 2}, {"ok", nullptr}})) << "restart_app itself is never answered";
  r.close_input();
}
