// The reader of JSON from outside reads the whole text: a value is all there
// is but white space, a NUL byte included, and every command, bridge and file
// that reads JSON refuses the rest with the reader's message and writes nothing.
#include <map>

#include "collection_support.hpp"
#include "commands/collection_values.hpp"
#include "lib/json_reader.hpp"
#include "runner_process.hpp"
#include "shell/envelope.hpp"
#include "shell/updater.hpp"

using namespace kavelo;
using namespace kavelo::testing;
using nlohmann::json;
using namespace std::string_literals;

namespace {

// The position is left out because it differs with each text; callers put it in front or compare
// only the ending. The message belongs to a NUL that follows a complete value: a NUL inside a
// string, or with no value before it, is told differently.
const std::string kNulFault =
    "syntax error while parsing value - unexpected control character U+0000 (NUL); expected end of input";

/* The reader's verdict: the value's compact text, or "refused: " and the message. */
std::string verdict(const std::string& text) {
  // The result holds either the value or the fault's message as a std::string. A JSON string is
  // still a json value here, so it can't be mistaken for a fault.
  Parsed<json> read = read_json(text);
  if (auto* fault = std::get_if<std::string>(&read)) return "refused: " + *fault;
  return std::get<json>(read).dump();
}

}  // namespace

// Texts with a raw NUL need the s suffix: a plain literal turned into a std::string ends at its
// first NUL, and the case would test only the part before it. The column is where the reader gave
// up, which may lie past the cause: the lone surrogate starts at column 3 but is refused at the
// closing quote, column 9, where the second half should have begun. The number overflow carries no
// position at all.
TEST(JsonReader, TheValueIsTheWholeTextButWhiteSpace) {
  const struct {
    const char* what;
    std::string text;
    std::string expected;
  } cases[] = {
      {"white space around", " \t\n{\"a\":[1,2]}\r\n ", R"({"a":[1,2]})"},
      {"a NUL after a number", "123\0"s, "refused: parse error at line 1, column 4: " + kNulFault},
      {"a NUL then junk", "{\"a\":1}\0 this is not JSON {{{"s, "refused: parse error at line 1, column 8: " + kNulFault},
      {"a NUL on a later line", "{\"a\":1}\n  \0"s, "refused: parse error at line 2, column 3: " + kNulFault},
      {"a NUL alone", "\0"s,
       "refused: parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; "
       "expected '[', '{', or a literal"},
      {"a NUL inside a string", "[\"a\0b\"]"s,
       "refused: parse error at line 1, column 4: syntax error while parsing value - invalid string: control "
       "character U+0000 (NUL) must be escaped to \\u0000; last read: '\"a<U+0000>'"},
      {"an escaped NUL is a character like any other", R"(["a\u0000b"])", "[\"a\\u0000b\"]"},
      {"a second value", "{} {}",
       "refused: parse error at line 1, column 4: syntax error while parsing value - unexpected '{'; expected end "
       "of input"},
      {"trailing junk", "123 x",
       "refused: parse error at line 1, column 5: syntax error while parsing value - invalid literal; last read: "
       "'123 x'; expected end of input"},
      {"a trailing comma", "[1,]",
       "refused: parse error at line 1, column 4: syntax error while parsing value - unexpected ']'; expected '[', "
       "'{', or a literal"},
      {"a leading zero", "[01]",
       "refused: parse error at line 1, column 3: syntax error while parsing array - unexpected number literal; "
       "expected ']'"},
      {"a control character in a string", "[\"a\tb\"]",
       "refused: parse error at line 1, column 4: syntax error while parsing value - invalid string: control "
       "character U+0009 (HT) must be escaped to \\u0009 or \\t; last read: '\"a<U+0009>'"},
      {"a lone surrogate", R"(["\uD800"])",
       "refused: parse error at line 1, column 9: syntax error while parsing value - invalid string: surrogate "
       "U+D800..U+DBFF must be followed by U+DC00..U+DFFF; last read: '\"\\uD800\"'"},
      {"an ill-formed UTF-8 byte in a string", "[\"\xFF\"]",
       "refused: parse error at line 1, column 3: syntax error while parsing value - invalid string: ill-formed "
       "UTF-8 byte; last read: '\"\xFF'"},
      {"a number past the largest double", "[1e400]", "refused: number overflow parsing '1e400'"},
      {"a byte-order mark before the value", "\xEF\xBB\xBF{}", "{}"},
      {"nothing at all", "",
       "refused: parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; "
       "expected '[', '{', or a literal"},
  };
  for (const auto& c : cases) EXPECT_EQ(verdict(c.text), c.expected) << c.what;
}

// Each JSON text is well-formed up to the NUL, so a refusal can come only from what follows it.
// The two rows inserted first give the commands something real to name: c1 is there to be updated
// or deleted, and b1 is the barber the statement asks for.
TEST(JsonReader, EveryCommandReadingJsonRefusesANulThenJunkAndWritesNothing) {
  SchemaHost host;
  host.insert("customers", {{"id", "c1"}, {"name", "سامر"}, {"created_at", "2026-01-01"}});
  host.insert("barbers", {{"id", "b1"}, {"name", "أحمد"}, {"created_at", "2026-01-01"}});
  // Without the s suffix this string would be empty, since its first character is the NUL, and
  // every case below would send well-formed JSON.
  const std::string junk = "\0 this is not JSON {{{"s;
  const std::string row = R"({"id":"c2","name":"ليلى","created_at":"2026-01-02"})";
  const struct {
    const char* command;
    json args;
  } cases[] = {
      {"insert_row", {{"collection", "customers"}, {"json", row + junk}}},
      {"update_row", {{"collection", "customers"}, {"id", "c1"}, {"json", R"({"name":"x"})" + junk}}},
      {"bulk_insert", {{"collection", "customers"}, {"json", "[" + row + "]" + junk}}},
      {"bulk_delete", {{"collection", "customers"}, {"json", R"(["c1"])" + junk}}},
      {"query_rows", {{"collection", "customers"}, {"filter", "{}" + junk}}},
      {"find_rows", {{"collection", "customers"}, {"query", "{}" + junk}}},
      {"sum_rows", {{"collection", "customers"}, {"query", "{}" + junk}}},
      {"sum_visits", {{"query", "{}" + junk}}},
      {"rank_customers", {{"query", "{}" + junk}}},
      {"barber_statement", {{"query", R"({"barber_id":"b1","from":"","to":""})" + junk}}},
      {"owed_balances", {{"collection", "debts"}, {"query", "{}" + junk}}},
      {"read_collections", {{"collections", R"(["customers"])" + junk}}},
      {"restore_backup", {{"json", R"({"customers":[]})" + junk}}},
  };
  // All collections are recorded, not just customers, so a write that lands in another table is
  // noticed too. The copy has to be taken after the two inserts and before the first command.
  std::map<std::string, json> before;
  for (std::string_view name : ALLOWED_COLLECTIONS) before[std::string(name)] = host.all(std::string(name));
  for (const auto& c : cases) {
    Answer a = host.call(c.command, c.args);
    EXPECT_FALSE(a.ok) << c.command;
    // The column depends on the length of the text before the NUL, so the loop checks the ending;
    // the exact position is checked once, after it.
    EXPECT_TRUE(a.error.ends_with(kNulFault)) << c.command << ": " << a.error;
  }
  // Columns count bytes, which is why size() gives the right number although the name is Arabic.
  // The row has 55 bytes, its four Arabic letters taking two each, so the NUL is at column 56;
  // counted in characters it would be 52.
  EXPECT_EQ(host.call("insert_row", cases[0].args).error,
            "parse error at line 1, column " + std::to_string(row.size() + 1) + ": " + kNulFault);
  for (const auto& [name, rows] : before) EXPECT_EQ(host.all(name), rows) << name;
}

TEST(JsonReader, TheBridgesAndTheReleaseDocumentReadTheWholeText) {
  const std::string call = R"({"cmd":"get_all","args":{"collection":"users"}})";
  std::string error;
  EXPECT_FALSE(parse_call(call + "\0junk"s, error));
  EXPECT_EQ(error, "malformed call: parse error at line 1, column " + std::to_string(call.size() + 1) + ": " + kNulFault);

  TempDir home;
  Runner runner(home);
  // The database is set up first so that the lookup at the end can answer null for a missing row.
  runner.send({{"id", 1}, {"cmd", "init_db"}, {"args", json::object()}});
  EXPECT_EQ(runner.receive(), (json{{"id", 1}, {"ok", nullptr}}));
  const json insert = {{"id", 2},
                       {"cmd", "insert_row"},
                       {"args", {{"collection", "customers"}, {"json", R"({"id":"c9","name":"n","created_at":"t"})"}}}};
  const std::string line = insert.dump();
  // The line goes out as raw text because a json value could not carry bytes after its own end. Up
  // to the NUL it is a complete insert, so a reader that stopped there would add c9.
  ASSERT_TRUE(runner.send_text(line + "\0 junk"s));
  // The refusal still carries id 2, so the sender can match it to its request.
  EXPECT_EQ(runner.receive(),
            (json{{"id", 2}, {"err", "malformed line: parse error at line 1, column " + std::to_string(line.size() + 1) +
                                         ": " + kNulFault}}));
  runner.send({{"id", 3}, {"cmd", "get_by_id"}, {"args", {{"collection", "customers"}, {"id", "c9"}}}});
  EXPECT_EQ(runner.receive(), (json{{"id", 3}, {"json", nullptr}})) << "the line was not run";

  const std::string release =
      R"({"version":"9.0.0","platforms":{"linux-x86_64":{"url":"u","signature":"s"}}})";
  // The same document must be accepted without the tail; otherwise the refusal on the next line
  // could have another cause.
  ASSERT_TRUE(std::holds_alternative<ReleaseInfo>(parse_release(release)));
  EXPECT_TRUE(std::holds_alternative<UpdateCheckError>(parse_release(release + "\0junk"s)));
}
