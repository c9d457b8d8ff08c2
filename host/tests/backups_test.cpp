// Automatic backups in the backup folder, and restoring a backup: every
// table replaced in one transaction.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "collection_support.hpp"

using namespace kavelo::testing;
using nlohmann::json;

namespace {

// A complete, valid row. The failure cases put it beside a broken group, so that a half-done
// import would show.
const json kCustomer = {{"id", "c1"}, {"name", "سامر"}, {"created_at", "2026-01-01T00:00:00Z"}};

// The command takes the backup as text inside its arguments, hence the dump.
json restore_args(const json& data) { return {{"json", data.dump()}}; }

}  // namespace

TEST(Restore, ReplacesEveryTableAndEmptiesTheOnesTheDocumentLacks) {
  SchemaHost host;
  // This table is missing from the document below, so its row shows whether such tables are
  // emptied.
  host.insert("service_categories", {{"id", "old"}, {"name", "قديم"}, {"created_at", "2025-01-01"}});
  // A child before its parent in the document, and a reference the walk
  // order meets first: foreign keys are off during the import.
  json data = {
      {"appointments", json::array({{{"id", "a1"}, {"customer_id", "c1"}, {"date", "2026-01-02"},
                                     {"start_time", "10:00"}, {"duration_minutes", 30}, {"created_at", "x"}}})},
      {"customers", json::array({kCustomer, json::object()})},
      {"application_settings", json::array({{{"key", "salon_name"}, {"value", "صالون"}}})},
      {"not_a_table", json::array({1})},
  };
  Answer a = host.call("restore_backup", restore_args(data));
  // Success also shows that the unknown group "not_a_table" does not stop the restore, though it
  // holds a number where a row would be.
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_EQ(a.value, nullptr);
  // A new host already has a walk-in customer, so a count of one means that row was replaced as
  // well.
  EXPECT_EQ(host.all("customers").size(), 1u) << "the empty row is skipped";
  EXPECT_EQ(host.all("customers")[0].at("name"), "سامر");
  EXPECT_EQ(host.all("appointments").size(), 1u);
  EXPECT_TRUE(host.all("service_categories").empty());
  EXPECT_TRUE(host.all("payments").empty());
  EXPECT_EQ(raw_value(host.db(), "SELECT value FROM application_settings"), "صالون");
  EXPECT_EQ(raw_value(host.db(), "PRAGMA foreign_keys"), "1") << "switched on again";
}

// The cases break at different points: unreadable text, the wrong outer type, a group that is no
// list of rows, and column names the table does not have. Each one must leave the rows inserted
// beforehand in place.
TEST(Restore, AFailureLeavesEverythingAsItWas) {
  const std::string kNotRows = "تعذّرت الاستعادة: المجموعة payments في الملف ليست قائمة صفوف.";
  struct Case {
    const char* name;
    std::string json;
    std::string error;
  } cases[] = {
      {"not JSON", "{", ""},
      {"not an object", "[1]", "Expected JSON object"},
      {"a text for a list", json{{"customers", json::array({kCustomer})}, {"payments", "x"}}.dump(), kNotRows},
      {"an object for a list", json{{"customers", json::array({kCustomer})}, {"payments", json::object()}}.dump(), kNotRows},
      {"a number for a list", json{{"customers", json::array({kCustomer})}, {"payments", 5}}.dump(), kNotRows},
      {"null for a list", json{{"customers", json::array({kCustomer})}, {"payments", nullptr}}.dump(), kNotRows},
      {"a list holding a number", json{{"customers", json::array({kCustomer})}, {"payments", {json::object(), 5}}}.dump(),
       kNotRows},
      {"a column the table lacks",
       json{{"customers", json::array({{{"id", "c2"}, {"name", "x"}, {"created_at", "y"}, {"no_such", 1}}})}}.dump(),
       "table customers has no column named no_such"},
      {"a name that tries to break out",
       json{{"customers", json::array({{{"id", "c3"}, {"name) VALUES (1); DROP TABLE users; --", 1}}})}}.dump(), ""},
  };
  for (const auto& c : cases) {
    // Each case gets its own host, so damage done by one cannot reach the next.
    SchemaHost host;
    // Inserted in the order of their references: the customer, the appointment naming "keep", then
    // the payment naming "a".
    host.insert("customers", {{"id", "keep"}, {"name", "باقٍ"}, {"created_at", "2025-01-01"}});
    host.insert("appointments", {{"id", "a"}, {"customer_id", "keep"}, {"date", "2026-01-02"}, {"start_time", "10:00"},
                                 {"duration_minutes", 30}, {"created_at", "x"}});
    host.insert("payments", {{"id", "p"}, {"appointment_id", "a"}, {"amount", 5}, {"amount_syp", 5}, {"created_at", "x"}});
    Answer a = host.call("restore_backup", {{"json", c.json}});
    EXPECT_FALSE(a.ok) << c.name;
    // An empty expected text means the wording is left open; the next check still asks for some
    // error.
    if (!c.error.empty()) EXPECT_EQ(a.error, c.error) << c.name;
    EXPECT_FALSE(a.error.empty()) << c.name;
    json rows = host.all("customers");
    // Had the customers group been committed before the failure, the one row c1 would stand here
    // instead of two.
    ASSERT_EQ(rows.size(), 2u) << c.name << " (walk-in and the kept row)";
    EXPECT_EQ(host.all("payments").size(), 1u) << c.name;
    EXPECT_FALSE(host.all("users").is_null()) << c.name << ": users still there";
    EXPECT_EQ(raw_value(host.db(), "PRAGMA foreign_keys"), "1") << c.name;
  }
}

namespace {

// Lists one level of the folder. The set lets tests look names up and take them off without caring
// about directory order.
std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

// Whole seconds, the unit used in the backup's file name.
long long now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

TEST(AutoBackup, WritesTheDocumentUnchangedUnderItsSecondsInTheBackupFolder) {
  struct Case {
    const char* name;
    std::string setting;  // "" for none; relative to the host's folder
    std::string folder;
  } cases[] = {
      {"no setting", "", "Backups"},
      {"the trimmed setting", "custom/dir", "custom/dir"},
  };
  // Compared byte for byte at the end, so any reformatting of the JSON or change to the non-ASCII
  // name would show.
  const std::string document = R"({"version":2,"data":{"customers":[{"name":"سامر"}]}})";
  for (const auto& c : cases) {
    SchemaHost host;
    // The stored path gets a space in front and a tab behind, so the folder is found just if the
    // host trims it. Without a setting, the default folder "Backups" is expected.
    if (!c.setting.empty())
      host.ok("set_setting", {{"key", "backup_dir"}, {"value", " " + (host.dir() / c.setting).string() + "\t"}});
    // The clock is read on both sides of the call, so the test holds even if the second changes
    // during it.
    long long before = now_seconds();
    Answer a = host.call("save_auto_backup", {{"json", document}, {"keep", 7}});
    long long after = now_seconds();
    ASSERT_TRUE(a.ok) << c.name << ": " << a.error;
    EXPECT_EQ(a.value, 1) << c.name;
    auto names = names_in(host.dir() / c.folder);
    ASSERT_EQ(names.size(), 1u) << c.name;
    const std::string name = *names.begin();
    ASSERT_TRUE(name.starts_with("kavelo_pro_backup_") && name.ends_with(".json")) << name;
    // The prefix has 18 characters and ".json" has 5. A name of 33 characters such as
    // kavelo_pro_backup_1000000001.json leaves 33 - 18 - 5 = 10 digits.
    long long seconds = std::stoll(name.substr(18, name.size() - 18 - 5));
    EXPECT_TRUE(seconds >= before && seconds <= after) << name;
    std::ifstream in(host.dir() / c.folder / name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), document) << c.name;
  }
}

TEST(AutoBackup, KeepsOnlyTheNewestAutomaticBackups) {
  // Near misses that pruning must leave alone: a capital extension, hyphens for underscores, no
  // prefix, and another extension.
  const std::set<std::string> others = {"kavelo_pro_backup_1000000000.JSON", "kavelo-pro-backup-2026-01-01.json",
                                        "notes.json", "kavelo_pro_backup_1000000000.txt"};
  struct Case {
    std::uint64_t keep;
    // The answer counts the automatic backups left, the new one included. Keep 0 still leaves the
    // new file, 5 leaves it and four old ones, and 30 leaves it and all eight.
    int answer;
  } cases[] = {{0, 1}, {5, 5}, {30, 9}};
  for (const auto& c : cases) {
    SchemaHost host;
    const auto folder = host.dir() / "Backups";
    std::filesystem::create_directories(folder);
    std::vector<std::string> old;
    // The names run from 1000000001 to 1000000008. All have ten digits and lie in the past, so
    // their name order is also their order in time.
    for (int i = 1; i <= 8; ++i) old.push_back("kavelo_pro_backup_100000000" + std::to_string(i) + ".json");
    for (const auto& n : old) std::ofstream(folder / n) << "{}";
    for (const auto& n : others) std::ofstream(folder / n) << "{}";

    Answer a = host.call("save_auto_backup", {{"json", "{}"}, {"keep", c.keep}});
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.value, c.answer) << "keep " << c.keep;
    // The new file is the newest; the oldest names go first.
    auto left = names_in(folder);
    // erase returns how many names it removed, so this checks that the file is there and also
    // takes it off the set. After both loops just the new backup may remain.
    for (const auto& n : others) EXPECT_EQ(left.erase(n), 1u) << "keep " << c.keep << ": " << n;
    // For keep 5 this is 4, so the old files at index 4 to 7, ending in 5 to 8, must still exist
    // and the first four must be gone.
    const std::size_t old_kept = std::size_t(c.answer - 1);
    for (std::size_t i = 0; i < old.size(); ++i)
      EXPECT_EQ(left.erase(old[i]), i >= old.size() - old_kept ? 1u : 0u) << "keep " << c.keep << ": " << old[i];
    ASSERT_EQ(left.size(), 1u) << "keep " << c.keep;
    EXPECT_TRUE(left.begin()->starts_with("kavelo_pro_backup_")) << *left.begin();
  }
}

TEST(AutoBackup, AFolderThatCannotBeMadeFailsWithTheSystemText) {
  SchemaHost host;
  // A regular file stands where the path needs a folder, so making "file/sub" fails with "not a
  // directory" for any user, even one whom permissions would not stop.
  std::ofstream(host.dir() / "file") << "x";
  host.ok("set_setting", {{"key", "backup_dir"}, {"value", (host.dir() / "file" / "sub").string()}});
  Answer a = host.call("save_auto_backup", {{"json", "{}"}, {"keep", 3}});
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.error, std::make_error_code(std::errc::not_a_directory).message());
}
