// The collection commands through the dispatcher: answers, engine messages
// passed on unchanged, partial writes and all-or-nothing deletes.
#include "collection_support.hpp"

using namespace kavelo;
using namespace kavelo::testing;
using nlohmann::json;

namespace {

// Each test gets a newly built fixture and so starts from the same rows: customers c1 and c2
// beside the schema's own walk_in, and four appointments, of which a1, a3 and a4 name c1 and a2
// names c2. These references decide many outcomes, since neither customer can be deleted while an
// appointment names it. Tests send commands through call, ok or with, then read back through ids,
// all or raw SQL to see what stayed.
class Collections : public ::testing::Test, public SchemaHost {
 protected:
  Collections() {
    insert("customers", {{"id", "c1"}, {"name", "A"}, {"created_at", "x"}});
    insert("customers", {{"id", "c2"}, {"name", "B"}, {"created_at", "x"}, {"phone", nullptr}});
    // Appointments come after the customers they name, or their foreign keys would fail. The first
    // entry spells out std::tuple and so fixes the type for the bare braces that follow.
    for (auto [id, customer, date, status] :
         {std::tuple{"a1", "c1", "2024-03-01", "done"}, {"a2", "c2", "2024-03-01", "done"},
          {"a3", "c1", "2024-03-05", "cancelled"}, {"a4", "c1", "2024-04-01", "booked"}})
      insert("appointments", {{"id", id}, {"customer_id", customer}, {"date", date}, {"start_time", "10:00"},
                              {"duration_minutes", 30}, {"status", status}, {"created_at", "x"}});
  }

  // args is taken by value, so adding the collection leaves the caller's object alone.
  Answer with(const std::string& name, const std::string& collection, json args) {
    args["collection"] = collection;
    return call(name, args);
  }

  std::vector<std::string> ids(const std::string& collection) {
    std::vector<std::string> out;
    // The id column can hold null, which get<std::string> would throw on, so such a row is listed
    // under a placeholder.
    for (const json& r : all(collection)) out.push_back(r["id"].is_null() ? "<null>" : r["id"].get<std::string>());
    // Sorted, so that expectations do not depend on the order in which rows are read.
    std::sort(out.begin(), out.end());
    return out;
  }

  using Ids = std::vector<std::string>;
};

/* Replaces activity_log by a view whose third row fails while it is read. */
void break_third_row(DbState& db) {
  // json('{') raises its error only when v is computed for row c, so the query prepares well and
  // rows a and b are read first. A failed ASSERT in a helper leaves only the helper; the calling
  // test would run on.
  ASSERT_EQ(raw_sql(db,
                    "DROP TABLE activity_log;"
                    "CREATE TABLE log_rows (id TEXT);"
                    "INSERT INTO log_rows VALUES ('a'), ('b'), ('c');"
                    "CREATE VIEW activity_log AS SELECT id, CASE id WHEN 'c' THEN json('{') ELSE id END AS v "
                    "FROM log_rows"),
            "");
}

}  // namespace

TEST(CollectionsWithoutSchema, ReadsGiveTheEngineMessage) {
  HostFixture host;
  // HostFixture creates no tables. These names pass the check on collections and fail only in the
  // engine, whose text must arrive unaltered.
  EXPECT_EQ(host.call("get_all", {{"collection", "customers"}}).error, "no such table: customers");
  EXPECT_EQ(host.call("get_by_id", {{"collection", "application_settings"}, {"id", "k"}}).error,
            "no such table: application_settings");
  EXPECT_EQ(host.call("appointment_date_counts", {{"from", "a"}, {"to", "b"}}).error, "no such table: appointments");
}

TEST(CollectionArguments, EachCommandReadsItsArgumentsInOrder) {
  HostFixture host;
  // Each case names the argument that must be reported first. update_row with just a collection
  // lacks both id and json, and id is the one reported. The host has no tables either, so a
  // missing argument has to be found before any SQL is tried.
  const struct {
    const char* command;
    json args;
    const char* missing;
  } cases[] = {
      {"get_all", json::object(), "collection"},
      {"get_by_id", {{"id", "x"}}, "collection"},
      {"get_by_id", {{"collection", "users"}}, "id"},
      {"query_rows", {{"collection", "users"}}, "filter"},
      {"appointment_date_counts", {{"to", "x"}}, "from"},
      {"appointment_date_counts", {{"from", "x"}}, "to"},
      {"insert_row", {{"collection", "users"}}, "json"},
      {"update_row", {{"collection", "users"}}, "id"},
      {"update_row", {{"collection", "users"}, {"id", "x"}}, "json"},
      {"bulk_insert", {{"json", "[]"}}, "collection"},
      {"delete_row", {{"collection", "users"}}, "id"},
      {"bulk_delete", {{"collection", "users"}}, "json"},
      {"clear_collection", json::object(), "collection"},
      {"get_setting", json::object(), "key"},
      {"set_setting", {{"key", "k"}}, "value"},
  };
  for (const auto& c : cases) {
    Answer a = host.call(c.command, c.args);
    EXPECT_FALSE(a.ok);
    // rfind with position 0 tests for a prefix; the reason that follows in the message is left
    // open.
    EXPECT_EQ(a.error.rfind(std::string("invalid args `") + c.missing + "` for command `" + c.command + "`", 0), 0u)
        << a.error;
  }
}

TEST_F(Collections, ReadsAnswerRowsByIdAndByFilter) {
  // For reads, value is the JSON text as the command wrote it, so an empty collection is the
  // string [] and an unknown id the string null.
  EXPECT_EQ(call("get_all", {{"collection", "leaves"}}).value, "[]");
  // The parentheses around Ids{...} keep its commas from splitting the macro's arguments.
  EXPECT_EQ(ids("appointments"), (Ids{"a1", "a2", "a3", "a4"}));
  EXPECT_EQ(ok("get_by_id", {{"collection", "customers"}, {"id", "c2"}})["name"], "B");
  EXPECT_EQ(call("get_by_id", {{"collection", "customers"}, {"id", "nobody"}}).value, "null");

  // Filters stay text because a json object could not carry the last one, which names status
  // twice; the later value wins and finds a4. Several keys must all match, so done together with
  // c1 leaves a1. The null filter finds nothing although no seeded row sets cancel_reason, because
  // in SQL a comparison with NULL is never true. false matches the 0 stored in is_walk_in, and
  // 30.0 equals the integer 30.
  struct Case {
    const char* filter;
    std::vector<std::string> expected;
  } cases[] = {
      {"{}", {"a1", "a2", "a3", "a4"}},
      {R"({"status":"done","customer_id":"c1"})", {"a1"}},
      {R"({"date":"2024-03-01"})", {"a1", "a2"}},
      {R"({"cancel_reason":null})", {}},
      {R"({"is_walk_in":false})", {"a1", "a2", "a3", "a4"}},
      {R"({"duration_minutes":30.0,"status":"booked"})", {"a4"}},
      {R"({"status":"done","status":"booked"})", {"a4"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found;
    for (const json& r : ok("query_rows", {{"collection", "appointments"}, {"filter", c.filter}}))
      found.push_back(r["id"]);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.expected) << c.filter;
  }
}

TEST_F(Collections, QueryRowsRefusesAFilterThatIsNoObject) {
  EXPECT_EQ(with("query_rows", "appointments", {{"filter", "[1]"}}).error, "Expected JSON object");
  EXPECT_EQ(with("query_rows", "appointments", {{"filter", "null"}}).error, "Expected JSON object");
  // The text is ten characters long, so column 11 is just past its end, where the value was due.
  EXPECT_EQ(with("query_rows", "appointments", {{"filter", "{\"status\":"}}).error.rfind(
                "parse error at line 1, column 11: ", 0),
            0u);
  // A well-formed object gets past the parser; its key is used as a column name, and the engine
  // reports that it knows none such.
  EXPECT_EQ(with("query_rows", "appointments", {{"filter", R"({"nope":1})"}}).error, "no such column: nope");
}

TEST_F(Collections, AppointmentDateCountsCountEveryStatusInclusively) {
  auto counts = [&](const char* from, const char* to) {
    // Compares the text itself, so the order of the dates counts as well as the numbers.
    return call("appointment_date_counts", {{"from", from}, {"to", to}}).value.get<std::string>();
  };
  // a1 and a2 fall on the 1st. a3 is cancelled and still counts on the 5th; a4 lies in April,
  // outside the range.
  EXPECT_EQ(counts("2024-03-01", "2024-03-31"), R"({"2024-03-01":2,"2024-03-05":1})");
  // With both bounds on the same day, a3 is found only if each bound is inclusive.
  EXPECT_EQ(counts("2024-03-05", "2024-03-05"), R"({"2024-03-05":1})");
  // A range that ends before it starts is empty, not an error.
  EXPECT_EQ(counts("2024-04-01", "2024-03-01"), "{}");
}

TEST_F(Collections, AReadThatFailsPartWayFailsWholeWithTheEngineMessage) {
  break_third_row(db());
  // Rows a and b had been read before c failed, and neither may reach the caller.
  EXPECT_EQ(call("get_all", {{"collection", "activity_log"}}).error, "malformed JSON");
  EXPECT_EQ(call("query_rows", {{"collection", "activity_log"}, {"filter", "{}"}}).error, "malformed JSON");
  EXPECT_EQ(call("get_by_id", {{"collection", "activity_log"}, {"id", "c"}}).error, "malformed JSON");
  // A lookup computes v for the matching row alone, so a can be read although c cannot. z matches
  // nothing, so nothing fails and the answer is null.
  EXPECT_EQ(call("get_by_id", {{"collection", "activity_log"}, {"id", "a"}}).value, R"({"id":"a","v":"a"})");
  EXPECT_EQ(call("get_by_id", {{"collection", "activity_log"}, {"id", "z"}}).value, "null");
}

TEST_F(Collections, InsertAndUpdatePassTheEngineMessageOnAndWriteNothing) {
  // An empty object leaves an INSERT without columns or an UPDATE with nothing between SET and
  // WHERE, and the engine's syntax error serves as the refusal. application_settings is keyed by
  // key and has no id column, so update_row cannot address its rows.
  const struct {
    const char* command;
    json args;
    const char* error;
  } cases[] = {
      {"insert_row", {{"collection", "customers"}, {"json", "{}"}}, "near \")\": syntax error"},
      {"insert_row", {{"collection", "customers"}, {"json", R"({"id":"c1","name":"Z","created_at":"x"})"}},
       "UNIQUE constraint failed: customers.id"},
      {"insert_row", {{"collection", "application_settings"}, {"json", R"({"key":"mig_pay_model_and_v1","value":"v"})"}},
       "UNIQUE constraint failed: application_settings.key"},
      {"insert_row", {{"collection", "customers"}, {"json", R"({"id":"c9","name":"Z"})"}},
       "NOT NULL constraint failed: customers.created_at"},
      {"insert_row", {{"collection", "customer_photos"},
                      {"json", R"({"id":"p","customer_id":"ghost","data":"d","created_at":"x"})"}},
       "FOREIGN KEY constraint failed"},
      {"insert_row", {{"collection", "customers"}, {"json", "[]"}}, "Expected JSON object"},
      {"update_row", {{"collection", "customers"}, {"id", "c1"}, {"json", "{}"}}, "near \"WHERE\": syntax error"},
      {"update_row", {{"collection", "customers"}, {"id", "c1"}, {"json", "\"x\""}}, "Expected JSON object"},
      {"update_row", {{"collection", "customers"}, {"id", "c1"}, {"json", R"({"name":null})"}},
       "NOT NULL constraint failed: customers.name"},
      {"update_row", {{"collection", "application_settings"}, {"id", "k"}, {"json", R"({"value":"v"})"}},
       "no such column: id"},
  };
  // Covers the tables the cases name. It is taken once before the loop and compared once after it,
  // so a stray write by any case shows.
  json before = {all("customers"), all("application_settings"), all("customer_photos")};
  for (const auto& c : cases) EXPECT_EQ(call(c.command, c.args).error, c.error) << c.args.dump();
  EXPECT_EQ(json({all("customers"), all("application_settings"), all("customer_photos")}), before);
  // The text ends after its first character, so the parser stops at column 2.
  EXPECT_NE(with("insert_row", "customers", {{"json", "{"}}).error.find("line 1, column 2"), std::string::npos);
}

TEST_F(Collections, WritesChangeOnlyWhatTheObjectNames) {
  ASSERT_TRUE(call("insert_row", {{"collection", "customers"}, {"json", R"({"name":"no id","created_at":"x"})"}}).ok);
  // SQLite allows NULL in a unique or non-integer key column, so a row without an id is stored,
  // not refused.
  EXPECT_EQ(raw_value(db(), "SELECT count(*) FROM customers WHERE id IS NULL"), "1");

  ASSERT_TRUE(call("update_row", {{"collection", "customers"}, {"id", "c1"}, {"json", R"({"phone":"0944"})"}}).ok);
  json c1 = ok("get_by_id", {{"collection", "customers"}, {"id", "c1"}});
  EXPECT_EQ(c1["phone"], "0944");
  EXPECT_EQ(c1["name"], "A");
  // Matching no row counts as success, and the row is not created either.
  EXPECT_TRUE(call("update_row", {{"collection", "customers"}, {"id", "nobody"}, {"json", R"({"name":"Q"})"}}).ok);
  EXPECT_EQ(raw_value(db(), "SELECT count(*) FROM customers WHERE name = 'Q'"), "0");
}

TEST_F(Collections, BulkInsertWritesRowByRowAndStopsAtTheFirstFailure) {
  // extra is merged last, so it can override the defaults, as the null name of r9 does.
  auto row = [](const char* id, json extra = json::object()) {
    json r = {{"id", id}, {"name", id}, {"created_at", "x"}};
    r.update(extra);
    return r;
  };
  // ids_after holds only what the case adds. Rows before a failure stay and rows after it are
  // never tried: r1 is kept and r2 is not, r6 is kept and r8 is not. A row that breaks a UNIQUE or
  // NOT NULL rule is skipped without an error, as with c1, the second r3 and r9, while a broken
  // foreign key or an element that is no object stops the run.
  struct Case {
    json rows;
    const char* error;  // nullptr: succeeds
    std::vector<std::string> ids_after;
  } cases[] = {
      {json::array(), nullptr, {}},
      {{row("r1"), 5, row("r2")}, "Expected JSON object", {"r1"}},
      {{row("c1", {{"name", "overwritten?"}}), row("r3"), row("r3", {{"name", "second"}})}, nullptr, {"r3"}},
      {{row("r4", {{"phone", "1"}}), row("r5", {{"is_vip", 1}})}, nullptr, {"r4", "r5"}},
      {{row("r6"), row("r7", {{"preferred_barber_id", "ghost"}}), row("r8")}, "FOREIGN KEY constraint failed", {"r6"}},
      {{row("r9", {{"name", nullptr}})}, nullptr, {}},
  };
  // Grows from case to case, because all of them write to the same database. Reordering or
  // removing a case is fine as long as the new ids stay distinct.
  std::vector<std::string> expected = ids("customers");
  for (const Case& c : cases) {
    Answer a = with("bulk_insert", "customers", {{"json", c.rows.dump()}});
    if (c.error) EXPECT_EQ(a.error, c.error) << c.rows.dump();
    else EXPECT_TRUE(a.ok) << a.error;
    expected.insert(expected.end(), c.ids_after.begin(), c.ids_after.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids("customers"), expected) << c.rows.dump();
  }
  // c1 was in the third case under another name; the stored row wins over the incoming one.
  EXPECT_EQ(ok("get_by_id", {{"collection", "customers"}, {"id", "c1"}})["name"], "A");
  // Within one call, too, the first row with an id wins.
  EXPECT_EQ(ok("get_by_id", {{"collection", "customers"}, {"id", "r3"}})["name"], "r3");
  // r5 names is_vip and r4 does not. Each row is written with its own columns, so r4 gets the
  // column's default 0 and not a null.
  EXPECT_EQ(ok("get_by_id", {{"collection", "customers"}, {"id", "r4"}})["is_vip"], 0);
  // A single object is not taken as a list of one.
  EXPECT_EQ(with("bulk_insert", "customers", {{"json", R"({"id":"x"})"}}).error,
            "parse error at line 1, column 1: invalid type: object, expected an array");
}

TEST_F(Collections, DeleteRowAndClearCollectionLeaveRowsThatOthersStillName) {
  // Deleting an id that does not exist succeeds.
  EXPECT_TRUE(call("delete_row", {{"collection", "customers"}, {"id", "nobody"}}).ok);
  EXPECT_EQ(call("delete_row", {{"collection", "customers"}, {"id", "c1"}}).error, "FOREIGN KEY constraint failed");
  // The clear is one whole: walk_in, which no appointment names, stays along with c1 and c2.
  EXPECT_EQ(call("clear_collection", {{"collection", "customers"}}).error, "FOREIGN KEY constraint failed");
  EXPECT_EQ(ids("customers"), (Ids{"c1", "c2", "walk_in"}));
  EXPECT_TRUE(call("delete_row", {{"collection", "appointments"}, {"id", "a4"}}).ok);
  EXPECT_EQ(ids("appointments"), (Ids{"a1", "a2", "a3"}));
  EXPECT_TRUE(call("clear_collection", {{"collection", "appointments"}}).ok);
  // The second clear finds the collection already empty, and that is no error.
  EXPECT_TRUE(call("clear_collection", {{"collection", "appointments"}}).ok);
  EXPECT_EQ(all("appointments"), json::array());
  // As with update_row, the engine itself refuses, since this table has no id column.
  EXPECT_EQ(call("delete_row", {{"collection", "application_settings"}, {"id", "k"}}).error, "no such column: id");
}

TEST_F(Collections, ClearCollectionRefusesAccountsAndSettingsWithoutTakingTheLock) {
  // One account, so that a clear let through by mistake would show in the count below.
  insert("users", {{"id", "u"}, {"username", "o"}, {"display_name", "O"}, {"pin_hash", "h"}, {"created_at", "x"}});
  for (const char* name : {"users", "application_settings"}) {
    // Both names get the same message, which says that the collection holds accounts and points to
    // resetting the business data instead.
    EXPECT_EQ(call_while_locked(*this, "clear_collection", {{"collection", name}}).error,
              "لا يمكن تفريغ هذه المجموعة جماعياً لأنها تحمل الحسابات. استخدم تصفير بيانات العمل بدلاً من ذلك.");
  }
  EXPECT_EQ(all("users").size(), 1u);
  // The fixture inserts no settings; both rows come with the schema.
  EXPECT_EQ(all("application_settings").size(), 2u);
}

TEST_F(Collections, BulkDeleteIsAllOrNothing) {
  // walk_in goes first, then c1 is still named: the rollback brings walk_in back.
  EXPECT_EQ(with("bulk_delete", "customers", {{"json", R"(["walk_in","c1","c2"])"}}).error,
            "FOREIGN KEY constraint failed");
  EXPECT_EQ(ids("customers"), (Ids{"c1", "c2", "walk_in"}));
  {
    // The guard lives in a block of its own, so the lock is free again before the next command
    // needs it.
    auto g = db().lock();
    // Autocommit is on only outside a transaction, so this shows that the failed delete did not
    // leave one open for later commands to run in.
    EXPECT_TRUE(sqlite3_get_autocommit(g.db()));
  }
  // An unknown id and one named twice are passed over, and a3 is deleted once.
  EXPECT_TRUE(with("bulk_delete", "appointments", {{"json", R"(["a3","nobody","a3"])"}}).ok);
  EXPECT_EQ(ids("appointments"), (Ids{"a1", "a2", "a4"}));
  EXPECT_TRUE(with("bulk_delete", "appointments", {{"json", R"(["a1","a2","a4"])"}}).ok);
  // Possible only now that the appointments naming c1 and c2 are gone.
  EXPECT_TRUE(with("bulk_delete", "customers", {{"json", R"(["c1","c2"])"}}).ok);
  EXPECT_EQ(ids("customers"), Ids{"walk_in"});
}

TEST_F(Collections, BulkDeleteReadsItsIdsBeforeTakingTheLock) {
  // Positions point at the offending element, counted from 1. In the third case the 5 stands on
  // the second line after two spaces, at column 3. In the fourth, the bracket, the nine characters
  // of "walk_in" with its quotes and the comma fill columns 1 to 11, so null starts at 12.
  const struct {
    const char* ids;
    const char* error;  // nullptr: succeeds
  } cases[] = {
      {"[]", nullptr},
      {R"({"id":"c1"})", "parse error at line 1, column 1: invalid type: object, expected an array"},
      {"[\"walk_in\",\n  5]", "parse error at line 2, column 3: invalid type: integer, expected a string"},
      {R"(["walk_in",null])", "parse error at line 1, column 12: invalid type: null, expected a string"},
      {R"(["a",["b"]])", "parse error at line 1, column 6: invalid type: array, expected a string"},
  };
  for (const auto& c : cases) {
    // The empty list goes through call_while_locked like the refused ones, and succeeds.
    Answer a = call_while_locked(*this, "bulk_delete", {{"collection", "customers"}, {"json", c.ids}});
    if (c.error) EXPECT_EQ(a.error, c.error);
    else EXPECT_TRUE(a.ok) << a.error;
  }
  // A bare word is a syntax error, not a wrong type, so only the position is pinned and the
  // parser's wording is left open.
  EXPECT_EQ(call_while_locked(*this, "bulk_delete", {{"collection", "customers"}, {"json", "[walk_in]"}})
                .error.rfind("parse error at line 1, column 2: ", 0),
            0u);
  // Some lists hold walk_in ahead of the bad element; it is still there, so no id is acted on
  // until the whole list has been read.
  EXPECT_EQ(ids("customers"), (Ids{"c1", "c2", "walk_in"}));
}

TEST_F(Collections, WriteBatchAppliesItsStepsInOrderAsOneWhole) {
  // The order matters: c3 must exist before it can be updated, and before a4 can name it without
  // breaking the foreign key. The last step deletes an unknown id, which does not fail the batch.
  const json steps = {
      {{"op", "insert"}, {"collection", "customers"}, {"row", {{"id", "c3"}, {"name", "C"}, {"created_at", "x"}}}},
      {{"op", "update"}, {"collection", "customers"}, {"id", "c3"}, {"changes", {{"phone", "0933"}}}},
      {{"op", "update"}, {"collection", "appointments"}, {"id", "a4"}, {"changes", {{"customer_id", "c3"}}}},
      {{"op", "delete"}, {"collection", "appointments"}, {"id", "a3"}},
      {{"op", "delete"}, {"collection", "customers"}, {"id", "nobody"}},
  };
  Answer a = call("write_batch", {{"steps", steps}});
  ASSERT_TRUE(a.ok) << a.error;
  // Success answers null, with no count of the rows touched.
  EXPECT_EQ(a.value, nullptr);
  EXPECT_EQ(ok("get_by_id", {{"collection", "customers"}, {"id", "c3"}})["phone"], "0933");
  EXPECT_EQ(ok("get_by_id", {{"collection", "appointments"}, {"id", "a4"}})["customer_id"], "c3");
  EXPECT_EQ(ids("appointments"), (Ids{"a1", "a2", "a4"}));
  // A batch without steps is accepted.
  EXPECT_TRUE(call("write_batch", {{"steps", json::array()}}).ok);
}

TEST_F(Collections, WriteBatchMovesCountersFromWhatTheRowHoldsWhenItRuns) {
  // c1 gets known starting values. c2 gets text in a counter, which SQLite stores as it is because
  // it cannot be turned into a number.
  ASSERT_EQ(raw_sql(db(), "UPDATE customers SET visit_count = 2, total_paid = 100.5 WHERE id = 'c1';"
                          "UPDATE customers SET visit_count = 'many' WHERE id = 'c2'"),
            "");
  // changes may be empty here because increments still gives the UPDATE a column to set;
  // update_row with an empty object fails. The first step shows both parts working on one row
  // together.
  const json steps = {
      {{"op", "update"}, {"collection", "customers"}, {"id", "c1"}, {"changes", {{"last_visit", "2024-05-06"}}},
       {"increments", {{"visit_count", 1}, {"total_paid", 1000}}}},
      // A second move of the same row adds to the first; a cell that is no number counts as 0.
      {{"op", "update"}, {"collection", "customers"}, {"id", "c1"}, {"changes", json::object()},
       {"increments", {{"visit_count", 1}, {"total_paid", -0.5}}}},
      {{"op", "update"}, {"collection", "customers"}, {"id", "c2"}, {"changes", json::object()},
       {"increments", {{"visit_count", 1}}}},
      {{"op", "update"}, {"collection", "customers"}, {"id", "nobody"}, {"changes", json::object()},
       {"increments", {{"visit_count", 1}}}},
  };
  Answer a = call("write_batch", {{"steps", steps}});
  ASSERT_TRUE(a.ok) << a.error;
  const json c1 = ok("get_by_id", {{"collection", "customers"}, {"id", "c1"}});
  // visit_count goes 2 + 1 + 1 = 4 and total_paid 100.5 + 1000 - 0.5 = 1100. Had the second step
  // worked from the values before the batch, they would be 3 and 100.
  EXPECT_EQ(json({c1["visit_count"], c1["total_paid"], c1["last_visit"]}), json({4, 1100.0, "2024-05-06"}));
  // The text counted as 0, so adding 1 leaves 1.
  EXPECT_EQ(ok("get_by_id", {{"collection", "customers"}, {"id", "c2"}})["visit_count"], 1);
  // The increment for nobody neither failed nor created a row.
  EXPECT_EQ(ids("customers"), (Ids{"c1", "c2", "walk_in"}));
}

TEST_F(Collections, WriteBatchRefusesWholeAtItsFirstFailingStepWithThatStepsMessage) {
  // Valid on its own and sent first in every case. Were n1 to survive one refusal, the next case
  // would fail at step 1 on its id instead of at step 2.
  const json good = {{"op", "insert"}, {"collection", "customers"}, {"row", {{"id", "n1"}, {"name", "N"}, {"created_at", "x"}}}};
  const json later = {{"op", "delete"}, {"collection", "appointments"}, {"id", "a1"}};
  // Steps are counted from 1, so the step under test is step 2. Its message is the one the failing
  // check or the engine gives, with the number in front. A quoted number and true are not numbers
  // to add, and a column may not be set and added to in the same step. The name with quotes inside
  // it comes back whole in the engine's message, so it was treated as one column name and not as
  // SQL.
  const struct {
    json step;
    const char* error;
  } cases[] = {
      {{{"op", "insert"}, {"collection", "Customers"}, {"row", json::object()}}, "step 2: Collection not allowed: Customers"},
      {{{"op", "insert"}, {"collection", "customers"}, {"row", json::array()}}, "step 2: Expected JSON object"},
      {{{"op", "insert"}, {"collection", "customers"}, {"row", {{"id", "c1"}, {"name", "Z"}, {"created_at", "x"}}}},
       "step 2: UNIQUE constraint failed: customers.id"},
      {{{"op", "insert"}, {"collection", "customers"}, {"row", {{"id", "n2"}, {"nope", 1}}}},
       "step 2: table customers has no column named nope"},
      {{{"op", "update"}, {"collection", "customers"}, {"id", "c1"}, {"changes", {{"name", nullptr}}}},
       "step 2: NOT NULL constraint failed: customers.name"},
      {{{"op", "update"}, {"collection", "customers"}, {"id", 5}, {"changes", json::object()}},
       "step 2: invalid args `id` for command `write_batch`: invalid type: integer, expected a string"},
      {{{"op", "update"}, {"collection", "customers"}, {"id", "c1"}}, 
       "step 2: invalid args `changes` for command `write_batch`: command write_batch missing required key changes"},
      {{{"op", "update"}, {"collection", "customers"}, {"id", "c1"}, {"changes", json::object()}, {"increments", json::array()}},
       "step 2: Expected JSON object: increments"},
      {{{"op", "update"}, {"collection", "customers"}, {"id", "c1"}, {"changes", json::object()},
        {"increments", {{"visit_count", "1"}}}},
       "step 2: Expected a number to add: visit_count"},
      {{{"op", "update"}, {"collection", "customers"}, {"id", "c1"}, {"changes", json::object()},
        {"increments", {{"visit_count", true}}}},
       "step 2: Expected a number to add: visit_count"},
      {{{"op", "update"}, {"collection", "customers"}, {"id", "c1"}, {"changes", {{"visit_count", 0}}},
        {"increments", {{"visit_count", 1}}}},
       "step 2: Both set and added to: visit_count"},
      {{{"op", "update"}, {"collection", "customers"}, {"id", "c1"}, {"changes", json::object()},
        {"increments", {{"visit_count\" = 0, \"name", 1}}}},
       "step 2: no such column: visit_count\" = 0, \"name"},
      {{{"op", "delete"}, {"collection", "customers"}, {"id", "c1"}}, "step 2: FOREIGN KEY constraint failed"},
      {{{"op", "upsert"}, {"collection", "customers"}}, "step 2: unknown op upsert, expected insert, update or delete"},
      {"x", "step 2: Expected JSON object"},
  };
  // Both tables are needed: good would add a customer and later would remove an appointment.
  const json before = {all("customers"), all("appointments")};
  for (const auto& c : cases) {
    EXPECT_EQ(call("write_batch", {{"steps", {good, c.step, later}}}).error, c.error) << c.step.dump();
    // Checked after each case and not once at the end, so a leftover is reported with the step
    // that caused it.
    EXPECT_EQ(json({all("customers"), all("appointments")}), before) << c.step.dump();
  }
  // steps must be a real array. JSON text, as the bulk commands take it, is refused, and no step
  // number appears because no step was reached.
  EXPECT_EQ(call("write_batch", {{"steps", "[]"}}).error,
            "invalid args `steps` for command `write_batch`: invalid type: string, expected an array");
}
