// How values and keys cross the bridge: the value mapping both ways, the key
// order, the whitelist, and keys crafted to smuggle SQL in.
#include "collection_support.hpp"

using namespace kavelo;
using namespace kavelo::testing;
using nlohmann::json;

namespace {

// Each test starts with init_db done and one services row, s1, so a statement on services without
// a WHERE clause still means that row.
class Values : public ::testing::Test, public SchemaHost {
 protected:
  Values() {
    insert("services", {{"id", "s1"}, {"name", "cut"}, {"created_at", "x"}});
  }
  /* The cell's JSON text as get_by_id answers it. */
  std::string read_back(const std::string& column) {
    Answer a = call("get_by_id", {{"collection", "services"}, {"id", "s1"}});
    EXPECT_TRUE(a.ok) << a.error;
    // Parsing and dumping again keeps the kind of the value visible: 250 and 250.0 stay different,
    // and text keeps its quotes.
    return json::parse(a.value.get<std::string>())[column].dump();
  }
};

}  // namespace

TEST_F(Values, MapBetweenJsonAndSqlBothWays) {
  struct Case {
    const char* column;
    const char* json_in;  // written through update_row, or
    const char* sql_in;   // written directly, for what the page cannot send
    // What is stored follows the column as well as the value: 30.0 turns into the integer 30 in
    // duration_minutes, while 250 turns into a real in price. 9223372036854775808 is one past the
    // largest signed 64-bit integer and becomes a real.
    const char* stored;   // typeof() in the engine
    // Some cells cannot come back as they are. JSON has no infinity, so 9e999 is stored as a real
    // and answered as null; a byte that is not valid UTF-8 comes back as the replacement
    // character; a blob comes back as lower-case hex digits. Lists and objects are stored as
    // compact text, object keys sorted, and come back as a string.
    const char* answered;
  } cases[] = {
      {"is_active", "true", nullptr, "integer", "1"},
      {"is_active", "false", nullptr, "integer", "0"},
      {"duration_minutes", "45", nullptr, "integer", "45"},
      {"duration_minutes", "-9223372036854775808", nullptr, "integer", "-9223372036854775808"},
      {"duration_minutes", "30.0", nullptr, "integer", "30"},
      {"duration_minutes", "2.5", nullptr, "real", "2.5"},
      {"duration_minutes", "9223372036854775808", nullptr, "real", "9.223372036854776e+18"},
      {"price", "250", nullptr, "real", "250.0"},
      {"price", "0.1", nullptr, "real", "0.1"},
      {"price", "1e300", nullptr, "real", "1e+300"},
      {"name", "\"قص شعر\"", nullptr, "text", "\"قص شعر\""},
      {"name", "12", nullptr, "text", "\"12\""},
      {"name", "[\"a\", \"b\"]", nullptr, "text", R"("[\"a\",\"b\"]")"},
      {"name", R"({"b": 1, "a": [true, null, 2.0]})", nullptr, "text", R"("{\"a\":[true,null,2.0],\"b\":1}")"},
      {"name", R"(["q\"\\\n\u0001/é"])", nullptr, "text", R"("[\"q\\\"\\\\\\n\\u0001/é\"]")"},
      {"category_id", "null", nullptr, "null", "null"},
      {"name", nullptr, "'a' || char(10, 1) || '\"\\'", "text", R"("a\n\u0001\"\\")"},
      {"name", nullptr, "CAST(x'66ff6f' AS TEXT)", "text", "\"f\xEF\xBF\xBDo\""},
      {"commission_override", nullptr, "9e999", "real", "null"},
      {"commission_override", nullptr, "-9e999", "real", "null"},
      {"commission_override", nullptr, "x'00ab0f'", "blob", "\"00ab0f\""},
      {"commission_override", nullptr, "x''", "blob", "\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " <- " + (c.json_in ? c.json_in : c.sql_in));
    if (c.json_in) {
      // The JSON is joined by hand so that the literal reaches the host as the case spells it.
      Answer a = call("update_row", {{"collection", "services"}, {"id", "s1"},
                                     {"json", std::string("{\"") + c.column + "\": " + c.json_in + "}"}});
      ASSERT_TRUE(a.ok) << a.error;
    } else {
      ASSERT_EQ(raw_sql(db(), std::string("UPDATE services SET ") + c.column + " = " + c.sql_in), "");
    }
    EXPECT_EQ(raw_value(db(), std::string("SELECT typeof(") + c.column + ") FROM services"), c.stored);
    EXPECT_EQ(read_back(c.column), c.answered);
  }
}

TEST_F(Values, RowsListTheirKeysInAscendingByteOrder) {
  Answer a = call("get_all", {{"collection", "customers"}});
  ASSERT_TRUE(a.ok);
  // rfind with position 0 tests for a prefix. The prefix begins with a row, so init_db must have
  // left a customer in the table; nothing here inserts one.
  EXPECT_EQ(a.value.get<std::string>().rfind(
                R"([{"archive_reason":null,"archived_at":null,"birthday":null,"created_at":")", 0),
            0u);
  insert("debts", {{"id", "d1"}, {"customer_id", "walk_in"}, {"amount_syp", 5}, {"date", "d"}, {"created_at", "x"}});
  std::string debt = call("get_by_id", {{"collection", "debts"}, {"id", "d1"}}).value.get<std::string>();
  EXPECT_LT(debt.find("\"amount\":"), debt.find("\"amount_syp\":"));
  EXPECT_LT(debt.find("\"amount_syp\":"), debt.find("\"appointment_id\":"));
}

TEST_F(Values, EveryKeyMeetsItsOwnValueWhateverOrderTheTextHasIt) {
  // Keys arrive out of order; each must land in its own column.
  ASSERT_TRUE(call("insert_row", {{"collection", "barbers"},
                                  {"json", R"({"phone":"p","name":"n","id":"b1","created_at":"c","notes":"o"})"}})
                  .ok);
  // Written as text, since a json object would sort its keys before sending them. The values
  // differ from each other, so two swapped columns would show, and the keys left out, created_at
  // and notes, must keep what the insert gave them.
  ASSERT_TRUE(call("update_row", {{"collection", "barbers"}, {"id", "b1"},
                                  {"json", R"({"specialty":"s2","phone":"p2","name":"n2"})"}})
                  .ok);
  json b = ok("get_by_id", {{"collection", "barbers"}, {"id", "b1"}});
  EXPECT_EQ(b["id"], "b1");
  EXPECT_EQ(b["created_at"], "c");
  EXPECT_EQ(b["notes"], "o");
  EXPECT_EQ(b["name"], "n2");
  EXPECT_EQ(b["phone"], "p2");
  EXPECT_EQ(b["specialty"], "s2");
  EXPECT_EQ(ok("query_rows", {{"collection", "barbers"}, {"filter", R"({"phone":"p2","name":"n2"})"}}).size(), 1u);
}

TEST_F(Values, CraftedKeysOnlyEverNameAColumn) {
  const std::string keys[] = {
      "id\" OR 1=1 --", "id\"; DROP TABLE services; --", "name\" = \"name", "id /*", "\"",
      "id\") VALUES ('x'); DELETE FROM services; --", "name' OR '1'='1", "id`", "[id]",
  };
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    json with_key = {{key, "s1"}};
    Answer q = call("query_rows", {{"collection", "services"}, {"filter", with_key.dump()}});
    EXPECT_FALSE(q.ok);
    // The message repeats the whole key as one name, which shows that no quote or comment mark in
    // it ended the name early.
    EXPECT_EQ(q.error, "no such column: " + key);
    Answer u = call("update_row", {{"collection", "services"}, {"id", "s1"}, {"json", with_key.dump()}});
    EXPECT_EQ(u.error, "no such column: " + key);
    // The rest of the row is made valid, so the crafted key is the one thing the insert should
    // fail on.
    with_key["id"] = "s2";
    with_key["created_at"] = "x";
    with_key["name"] = "n";
    Answer i = call("insert_row", {{"collection", "services"}, {"json", with_key.dump()}});
    EXPECT_EQ(i.error, "table services has no column named " + key);
  }
  json rows = all("services");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["name"], "cut");
  // The count shows that no DROP TABLE ran; a table added to the schema changes this number.
  EXPECT_EQ(raw_value(db(), "SELECT count(*) FROM sqlite_master WHERE type = 'table'"), "27");
}

TEST_F(Values, OnlyTheTwentySevenNamesPassAndARefusedNameNeverReachesTheDatabase) {
  // Several calls carry text that is not JSON. They must still answer with the refused name, so
  // the name has to be checked before that text is parsed.
  const json calls[] = {
      {"get_all", json::object()},
      {"get_by_id", {{"id", "s1"}}},
      {"query_rows", {{"filter", "not json"}}},
      {"insert_row", {{"json", "not json"}}},
      {"update_row", {{"id", "s1"}, {"json", "not json"}}},
      {"bulk_insert", {{"json", "not json"}}},
      {"delete_row", {{"id", "s1"}}},
      {"bulk_delete", {{"json", "not json"}}},
      {"clear_collection", json::object()},
  };
  for (const char* name : {"Services", "services ", " services", "", "sqlite_master", "services; DROP TABLE users",
                           "services\"", "main.services"}) {
    for (const json& c : calls) {
      json args = c[1];
      args["collection"] = name;
      // This thread holds the lock during the call, so a command that went to the database before
      // checking the name would wait and fail the test.
      Answer a = call_while_locked(*this, c[0], args);
      EXPECT_EQ(a.error, std::string("Collection not allowed: ") + name) << c[0];
    }
  }
  EXPECT_EQ(all("services").size(), 1u);
}
