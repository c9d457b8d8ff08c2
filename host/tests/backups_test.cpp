// Restoring a backup: every table replaced in one transaction.
#include <gtest/gtest.h>

#include "collection_support.hpp"

using namespace kavelo::testing;
using nlohmann::json;

namespace {

const json kCustomer = {{"id", "c1"}, {"name", "سامر"}, {"created_at", "2026-01-01T00:00:00Z"}};

json restore_args(const json& data) { return {{"json", data.dump()}}; }

}  // namespace

TEST(Restore, ReplacesEveryTableAndEmptiesTheOnesTheDocumentLacks) {
  SchemaHost host;
  host.insert("service_categories", {{"id", "old"}, {"name", "قديم"}, {"created_at", "2025-01-01"}});
  // A child before its parent in the document, and a reference the walk
  // order meets first: foreign keys are off during the import.
  json data = {
      {"appointments", json::array({{{"id", "a1"}, {"customer_id", "c1"}, {"date", "2026-01-02"},
                                     {"start_time", "10:00"}, {"duration_minutes", 30}, {"created_at", "x"}}})},
      {"customers", json::array({kCustomer, json::object()})},
      {"application_settings", json::array({{{"key", "salon_name"}, {"value", "صالون"}}})},
      {"not_a_table", json::array({1})},
      {"payments", "not an array"},
  };
  Answer a = host.call("restore_backup", restore_args(data));
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_EQ(a.value, nullptr);
  EXPECT_EQ(host.all("customers").size(), 1u) << "the empty row is skipped";
  EXPECT_EQ(host.all("customers")[0].at("name"), "سامر");
  EXPECT_EQ(host.all("appointments").size(), 1u);
  EXPECT_TRUE(host.all("service_categories").empty());
  EXPECT_TRUE(host.all("payments").empty());
  EXPECT_EQ(raw_value(host.db(), "SELECT value FROM application_settings"), "صالون");
  EXPECT_EQ(raw_value(host.db(), "PRAGMA foreign_keys"), "1") << "switched on again";
}

TEST(Restore, AFailureLeavesEverythingAsItWas) {
  struct Case {
    const char* name;
    std::string json;
    std::string error;
  } cases[] = {
      {"not JSON", "{", ""},
      {"not an object", "[1]", "Expected JSON object"},
      {"a row that is no object", json{{"customers", json::array({kCustomer, 5})}}.dump(), "Expected JSON object"},
      {"a column the table lacks",
       json{{"customers", json::array({{{"id", "c2"}, {"name", "x"}, {"created_at", "y"}, {"no_such", 1}}})}}.dump(),
       "table customers has no column named no_such"},
      {"a name that tries to break out",
       json{{"customers", json::array({{{"id", "c3"}, {"name) VALUES (1); DROP TABLE users; --", 1}}})}}.dump(), ""},
  };
  for (const auto& c : cases) {
    SchemaHost host;
    host.insert("customers", {{"id", "keep"}, {"name", "باقٍ"}, {"created_at", "2025-01-01"}});
    Answer a = host.call("restore_backup", {{"json", c.json}});
    EXPECT_FALSE(a.ok) << c.name;
    if (!c.error.empty()) EXPECT_EQ(a.error, c.error) << c.name;
    EXPECT_FALSE(a.error.empty()) << c.name;
    json rows = host.all("customers");
    ASSERT_EQ(rows.size(), 2u) << c.name << " (walk-in and the kept row)";
    EXPECT_FALSE(host.all("users").is_null()) << c.name << ": users still there";
    EXPECT_EQ(raw_value(host.db(), "PRAGMA foreign_keys"), "1") << c.name;
  }
}
