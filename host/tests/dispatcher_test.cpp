// The dispatcher and its argument readers, on a table of test commands.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "test_support.hpp"

using namespace kavelo;
using kavelo::testing::Answer;
using kavelo::testing::HostFixture;
using nlohmann::json;

namespace {

CommandResult echo(ArgReader& a) {
  const std::string* c = a.text("collection");
  // The reader hands back a pointer, so failed() has to be ruled out before *c is read. A missing
  // or mistyped key ends here and becomes the command's failure.
  if (a.failed()) return CommandResult::failure(a.failure());
  return CommandResult::text(*c);
}

// Reads both arguments before the single failure check. With an empty object both reads fail, yet
// the failure names id, so what a command reports follows the order of its reads.
CommandResult two_texts(ArgReader& a) {
  const std::string* id = a.text("id");
  const std::string* body = a.text("json");
  if (a.failed()) return CommandResult::failure(a.failure());
  return CommandResult::text(*id + *body);
}

// Reads injected state and a caller's argument side by side. The lock is taken only after the
// check, because with no database registered there would be nothing behind db to lock.
CommandResult keep(ArgReader& a) {
  DbState* db = a.db();
  auto n = a.count("keep");
  if (a.failed()) return CommandResult::failure(a.failure());
  auto g = db->lock();
  return CommandResult::count(*n);
}

// Throws while it holds both the lock and an open transaction, so whatever frees them has to
// happen as the exception unwinds the guard.
CommandResult locks_then_throws(ArgReader& a) {
  DbState* db = a.db();
  if (a.failed()) return CommandResult::failure(a.failure());
  auto g = db->lock();
  // BEGIN switches SQLite's autocommit off until the transaction ends. No COMMIT or ROLLBACK
  // follows here, which lets the test read that flag to learn whether the transaction was closed.
  sqlite3_exec(g.db(), "BEGIN DEFERRED", nullptr, nullptr, nullptr);
  throw std::runtime_error("boom");
}

CommandResult needs_paths(ArgReader& a) {
  const PathsState* p = a.paths();
  if (a.failed()) return CommandResult::failure(a.failure());
  return CommandResult::text(p->data_root.string());
}

// Gives a task command both kinds of success: the title "cancel" answers with no text, which
// arrives as JSON null, and another title comes back as it was given.
CommandResult titled(ArgReader& a) {
  const std::string* t = a.text("title");
  if (a.failed()) return CommandResult::failure(a.failure());
  return CommandResult::optional_text(*t == "cancel" ? std::nullopt : std::optional(*t));
}

const CommandTable& test_table() {
  // Built at the first call and kept for the whole run, so a task command still working on its own
  // thread cannot outlive the table.
  static const CommandTable t = {
      {"echo", {CommandMode::sync, echo}},
      {"two_texts", {CommandMode::sync, two_texts}},
      {"keep", {CommandMode::sync, keep}},
      {"locks_then_throws", {CommandMode::sync, locks_then_throws}},
      {"needs_paths", {CommandMode::sync, needs_paths}},
      {"titled", {CommandMode::task, titled}},
  };
  return t;
}

// Builds the full failure text around a reason, with the key first and the command second: ("id",
// "two_texts", "r") gives "invalid args `id` for command `two_texts`: r".
std::string reader_text(const std::string& key, const std::string& cmd, const std::string& reason) {
  return "invalid args `" + key + "` for command `" + cmd + "`: " + reason;
}

}  // namespace

TEST(Dispatcher, NamesMatchByteForByte) {
  HostFixture host;
  EXPECT_TRUE(host.call("echo", {{"collection", "users"}}, test_table()).ok);
  // Near misses of echo: another case, a space on either side, a prefix, a trailing newline and
  // the empty name. The error quotes the name untrimmed, so the empty one leaves two spaces in a
  // row.
  for (const char* name : {"Echo", "echo ", " echo", "ech", "echo\n", ""}) {
    Answer a = host.call(name, {{"collection", "users"}}, test_table());
    EXPECT_FALSE(a.ok) << name;
    EXPECT_EQ(a.error, "command " + std::string(name) + " not found");
  }
}

TEST(Dispatcher, TextReader) {
  HostFixture host;
  // Arguments that are an array count as having no keys, so that row expects the same text as the
  // empty object. A nested object is refused by its type and is not turned into text.
  struct Case {
    const char* name;
    json args;
    std::string error;  // empty: succeeds
  } cases[] = {
      {"a string", {{"collection", "users"}}, ""},
      {"an empty object", json::object(), reader_text("collection", "echo", "command echo missing required key collection")},
      {"arguments that are not an object", json::array({"users"}),
       reader_text("collection", "echo", "command echo missing required key collection")},
      {"a number", {{"collection", 7}}, reader_text("collection", "echo", "invalid type: integer, expected a string")},
      {"null", {{"collection", nullptr}}, reader_text("collection", "echo", "invalid type: null, expected a string")},
      {"an object instead of its text", {{"collection", {{"a", 1}}}},
       reader_text("collection", "echo", "invalid type: object, expected a string")},
  };
  for (const auto& c : cases) {
    Answer a = host.call("echo", c.args, test_table());
    EXPECT_TRUE(a.answered) << c.name;
    // One field drives both checks: an empty error means the call must succeed, and the next line
    // then also requires the answer's error to be empty.
    EXPECT_EQ(a.ok, c.error.empty()) << c.name;
    EXPECT_EQ(a.error, c.error) << c.name;
  }
}

TEST(Dispatcher, CountReader) {
  HostFixture host;
  // Held as json so that each row keeps its exact number type. 7.0 and 7e0 parse as floating point
  // and are refused although they are whole, while -1 is an integer and so fails on its value, not
  // its type.
  struct Case {
    json keep;
    std::string error;
  } cases[] = {
      {7, ""},
      {0, ""},
      {-1, reader_text("keep", "keep", "invalid value: integer -1, expected a non-negative whole number")},
      {1.5, reader_text("keep", "keep", "invalid type: floating point number, expected a non-negative whole number")},
      {json::parse("7.0"), reader_text("keep", "keep", "invalid type: floating point number, expected a non-negative whole number")},
      {json::parse("7e0"), reader_text("keep", "keep", "invalid type: floating point number, expected a non-negative whole number")},
      {"7", reader_text("keep", "keep", "invalid type: string, expected a non-negative whole number")},
  };
  for (const auto& c : cases) {
    Answer a = host.call("keep", {{"keep", c.keep}}, test_table());
    EXPECT_EQ(a.error, c.error) << c.keep.dump();
    if (c.error.empty()) EXPECT_EQ(a.value, c.keep);
  }
}

TEST(Dispatcher, OnlyTheFirstArgumentFailureIsReported) {
  HostFixture host;
  // Both keys are missing here and only id is named. Once id is given, the next call moves on to
  // json.
  EXPECT_EQ(host.call("two_texts", json::object(), test_table()).error,
            reader_text("id", "two_texts", "command two_texts missing required key id"));
  EXPECT_EQ(host.call("two_texts", {{"id", "a"}}, test_table()).error,
            reader_text("json", "two_texts", "command two_texts missing required key json"));
}

TEST(Dispatcher, InjectedKeysAndUndeclaredKeysChangeNothing) {
  HostFixture host;
  // The keys db, paths and app carry values of the wrong kind on purpose: if a reader took its
  // state from the arguments, the call could not answer 3.
  Answer a = host.call("keep", {{"keep", 3}, {"db", "x"}, {"paths", 1}, {"app", nullptr}, {"extra", true}},
                       test_table());
  EXPECT_TRUE(a.ok) << a.error;
  EXPECT_EQ(a.value, 3);
  // The path answered is the fixture's own folder and not the "/etc" that was passed in.
  EXPECT_EQ(host.call("needs_paths", {{"paths", "/etc"}}, test_table()).value, host.dir().path().string());
}

TEST(Dispatcher, BytePayloadIsNotAValue) {
  HostFixture host;
  // Shared with the callback by value, so the answer stays alive for as long as a copy of the
  // responder does. echo is a sync command, so the error can be read as soon as the dispatch
  // returns.
  auto answer = std::make_shared<Answer>();
  Responder r([answer](const CommandResult& res) { answer->error = res.error(); });
  dispatch_command(test_table(), host.state(), CommandRequest{"echo", RawPayload{1, 2}, nullptr, r});
  EXPECT_EQ(answer->error, reader_text("collection", "echo",
                                       "command echo expected a value for key collection but the call carried a byte payload"));
}

TEST(Dispatcher, UnregisteredStateFailsNamingTheKey) {
  // No state is registered, while keep itself is a valid 1, so the failure can come only from db.
  // It has the shape of an argument failure, with the state's name as the key.
  SharedState empty;
  auto answer = std::make_shared<Answer>();
  Responder r([answer](const CommandResult& res) { answer->error = res.error(); });
  dispatch_command(test_table(), empty, CommandRequest{"keep", json{{"keep", 1}}, nullptr, r});
  EXPECT_EQ(answer->error, reader_text("db", "keep", "state not managed for command keep"));
}

TEST(Dispatcher, AnExceptionBecomesAFailureAndReleasesLockAndTransaction) {
  HostFixture host;
  Answer a = host.call("locks_then_throws", json::object(), test_table());
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.error, "حدث خطأ داخلي غير متوقع: boom");
  auto g = host.db().lock();  // would deadlock if the lock had been kept
  // SQLite reports autocommit as 0 inside a transaction, so true means the one left open by the
  // command has ended.
  EXPECT_TRUE(sqlite3_get_autocommit(g.db()));
}

TEST(Dispatcher, TaskCommandsReadAndAnswerOnTheirOwnThread) {
  HostFixture host;
  std::mutex m;
  std::condition_variable cv;
  std::vector<json> answers;
  std::thread::id dispatcher_thread = std::this_thread::get_id(), answer_thread;
  auto call = [&](json args) {
    Responder r([&](const CommandResult& res) {
      // The two answers may arrive on different threads at once, so the vector and the thread id
      // are written under the mutex.
      std::lock_guard<std::mutex> l(m);
      answer_thread = std::this_thread::get_id();
      answers.push_back(res.ok() ? res.value() : json(res.error()));
      cv.notify_all();
    });
    EXPECT_TRUE(dispatch_command(test_table(), host.state(), CommandRequest{"titled", args, nullptr, r}));
  };
  call({{"title", "cancel"}});
  call(json::object());
  // Held from here to the end except while waiting, so the checks below read the answers under the
  // same mutex. The predicate also covers answers that came before the wait began.
  std::unique_lock<std::mutex> l(m);
  ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(5), [&] { return answers.size() >= 2; }));
  EXPECT_NE(answer_thread, dispatcher_thread);
  // The two commands may finish in either order. Sorted by their dumped text, the failure comes
  // first, since its opening quote (0x22) is below the n of null (0x6E).
  std::sort(answers.begin(), answers.end(), [](const json& a, const json& b) { return a.dump() < b.dump(); });
  EXPECT_EQ(answers[0], json(reader_text("title", "titled", "command titled missing required key title")));
  EXPECT_EQ(answers[1], nullptr);
}
