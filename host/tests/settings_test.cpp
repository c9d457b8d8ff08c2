// The settings commands: one text per key, read back exactly as written.
#include <regex>

#include "collection_support.hpp"

using namespace kavelo;
using namespace kavelo::testing;
using nlohmann::json;

TEST(Settings, ValuesReadBackExactlyAndAbsentKeysAnswerNull) {
  SchemaHost host;
  // Empty text, Arabic, quotes with control characters, and two texts that look like JSON
  // themselves. The last two must come back as strings and not be read as an object or a null.
  const std::string values[] = {"", "مرحبا بكم", "q\"uote \\back\nline\ttab\x01", "{\"json\":[1,2]}", "null"};
  int n = 0;
  for (const std::string& value : values) {
    std::string key = "k" + std::to_string(n++);
    ASSERT_TRUE(host.call("set_setting", {{"key", key}, {"value", value}}).ok);
    // A setting can be read by its own command or as a collection row whose id is the key, and
    // both must give the same text.
    for (Answer a : {host.call("get_setting", {{"key", key}}),
                     host.call("get_by_id", {{"collection", "application_settings"}, {"id", key}})}) {
      ASSERT_TRUE(a.ok) << a.error;
      // The answer is a string holding JSON, so it is decoded once. A stored null arrives with
      // quotes around it and parses to the text null, which keeps it apart from the bare null of
      // an absent key.
      EXPECT_EQ(json::parse(a.value.get<std::string>()), value);
    }
  }
  // Only the case differs from the stored k0, so keys are case-sensitive.
  EXPECT_EQ(host.call("get_setting", {{"key", "K0"}}).value, "null");
  EXPECT_EQ(host.call("get_by_id", {{"collection", "application_settings"}, {"id", "never"}}).value, "null");
  EXPECT_EQ(host.call("get_setting", {{"key", "k1"}}).value, "\"مرحبا بكم\"");
}

TEST(Settings, AKeyKeepsOneRowWithTheLastValueAndAFreshStamp) {
  SchemaHost host;
  // The stamp 'stale' does not fit the time pattern checked at the end, so that check passes only
  // if the write replaces it.
  raw_sql(host.db(), "INSERT INTO application_settings VALUES ('theme', 'old', 'stale')");
  ASSERT_TRUE(host.call("set_setting", {{"key", "theme"}, {"value", "dark"}}).ok);
  ASSERT_TRUE(host.call("set_setting", {{"key", "Theme"}, {"value", "light"}}).ok);
  EXPECT_EQ(raw_value(host.db(), "SELECT count(*) FROM application_settings WHERE key = 'theme'"), "1");
  EXPECT_EQ(host.call("get_setting", {{"key", "theme"}}).value, "\"dark\"");
  EXPECT_EQ(host.call("get_setting", {{"key", "Theme"}}).value, "\"light\"");
  EXPECT_TRUE(std::regex_match(raw_value(host.db(), "SELECT updated_at FROM application_settings WHERE key = 'theme'"),
                               std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
}

TEST(Settings, WithoutTheTableGetAnswersNullAndSetGivesTheEngineMessage) {
  // This fixture has not run init_db, so there is no settings table.
  HostFixture host;
  EXPECT_EQ(host.call("get_setting", {{"key", "k"}}).value, "null");
  EXPECT_EQ(host.call("set_setting", {{"key", "k"}, {"value", "v"}}).error, "no such table: application_settings");
}
