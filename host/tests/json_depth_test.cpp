// The nesting limit on JSON from outside: every command that reads a row,
// a list or a document answers the reader's error for text nested far
// deeper than any row, and the bridges refuse such a call before reading it.
#include "collection_support.hpp"
#include "lib/json_depth.hpp"
#include "runner_process.hpp"
#include "shell/envelope.hpp"

using namespace kavelo;
using namespace kavelo::testing;
using nlohmann::json;

namespace {

// Every opening bracket comes before the first closing one, so the text is exactly as deep as
// asked: nested(2) gives [[]].
std::string nested(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

}  // namespace

// The accepted texts are exactly at the limit or keep their brackets inside a string. In the
// fourth an escaped quote comes first: a scan that took it for the end of the string would count
// the 100 braces after it. A fault names the bracket that opens level 65. In the two-line text the
// outer brace is level 1 and the first [ stands at column 8, so the 64th is at 8 + 63 = 71.
TEST(JsonDepth, CountsBracketsOutsideStringsUpToTheLimit) {
  const struct {
    std::string text;
    const char* fault;  // nullptr: within the limit
  } cases[] = {
      {nested(kMaxJsonDepth), nullptr},
      {"{\"a\":" + nested(kMaxJsonDepth - 1) + "}", nullptr},
      {"\"" + std::string(1000, '[') + "\"", nullptr},
      {"[\"\\\"" + std::string(100, '{') + "\"]", nullptr},
      {nested(kMaxJsonDepth + 1), "parse error at line 1, column 65: nesting deeper than 64 levels"},
      {"{\n  \"a\": " + nested(100000) + "}", "parse error at line 2, column 71: nesting deeper than 64 levels"},
  };
  for (const auto& c : cases) {
    auto fault = nesting_fault(c.text);
    // With value_or a missing fault fails the comparison instead of reading an empty optional.
    if (c.fault) EXPECT_EQ(fault.value_or("none"), c.fault) << c.text.substr(0, 80);
    else EXPECT_FALSE(fault) << c.text.substr(0, 80) << ": " << *fault;
  }
}

TEST(JsonDepth, EveryCommandReadingRowsRefusesDeepNestingAndWritesNothing) {
  SchemaHost host;
  const std::string deep = "{\"id\":\"d\",\"name\":" + nested(100000) + ",\"created_at\":\"x\"}";
  // The row's own brace is level 1 and its first [ stands at column 18, so level 65 opens at 18 +
  // 63 = 81.
  const std::string fault = "parse error at line 1, column 81: nesting deeper than 64 levels";
  const struct {
    const char* command;
    json args;
  } cases[] = {
      {"insert_row", {{"collection", "customers"}, {"json", deep}}},
      {"update_row", {{"collection", "customers"}, {"id", "walk_in"}, {"json", deep}}},
      {"bulk_insert", {{"collection", "customers"}, {"json", "[" + deep + "]"}}},
      {"query_rows", {{"collection", "customers"}, {"filter", deep}}},
      {"restore_backup", {{"json", "{\"customers\":[" + deep + "]}"}}},
  };
  const json before = host.all("customers");
  for (const auto& c : cases) {
    Answer a = host.call(c.command, c.args);
    EXPECT_FALSE(a.ok) << c.command;
    // Only the ending is compared, because the text wrapped around the row can move the position.
    EXPECT_TRUE(a.error.ends_with(": nesting deeper than 64 levels")) << c.command << ": " << a.error;
  }
  EXPECT_EQ(host.call("insert_row", cases[0].args).error, fault);
  EXPECT_EQ(host.all("customers"), before);
}

TEST(JsonDepth, TheBridgesRefuseADeepCallBeforeReadingIt) {
  const std::string call = R"({"cmd":"get_all","args":{"collection":)" + nested(100000) + "}}";
  std::string error;
  EXPECT_FALSE(parse_call(call, error));
  // Two braces are open before the first [ at column 39, so the 63rd bracket goes too deep, at 39
  // + 62 = 101. The runner's line below has seven more characters for its id, hence 108.
  EXPECT_EQ(error, "malformed call: parse error at line 1, column 101: nesting deeper than 64 levels");

  TempDir home;
  Runner runner(home);
  ASSERT_TRUE(runner.send_text(R"({"id":3,"cmd":"get_all","args":{"collection":)" + nested(100000) + "}}"));
  EXPECT_EQ(runner.receive(), (json{{"id", 3}, {"err", "malformed line: parse error at line 1, column 108: nesting deeper than 64 levels"}}));
}
