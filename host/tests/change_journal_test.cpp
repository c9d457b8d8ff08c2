// The change journal and the two commands that read it: changes_since and
// read_collections.
#include <string>

#include <gtest/gtest.h>

#include "collection_support.hpp"
#include "db/change_journal.hpp"

using namespace kavelo::testing;
using nlohmann::json;

namespace {

// A position is an epoch and a sequence number. Tests note one, write through commands or raw SQL,
// ask what changed since then, and compare the answer with what get_all gives for the same
// collection. Every test builds its own host, so expected rowids and sequence steps count from a
// fresh schema, whose customers already hold walk_in at rowid 1.
class JournalHost : public SchemaHost {
 public:
  // Copies out only epoch and seq, so a whole answer from since or read can be handed back as the
  // position. at throws when either is absent.
  json since(const json& position) {
    return ok("changes_since", {{"epoch", position.at("epoch")}, {"seq", position.at("seq")}});
  }
  // The list travels as JSON text inside a string argument, hence the dump.
  json read(const json& collections) { return ok("read_collections", {{"collections", collections.dump()}}); }
  /* Where the journal stands now. */
  json position() {
    // Reading no collections at all still answers with the current epoch and seq.
    const json answer = read(json::array());
    return {{"epoch", answer.at("epoch")}, {"seq", answer.at("seq")}};
  }
  // name and created_at are NOT NULL in customers, so an insert needs both.
  json customer(const std::string& id) {
    return {{"id", id}, {"name", "زبون " + id}, {"created_at", "2026-01-01T00:00:00Z"}};
  }
};

// Drops the changes or collections of an answer, so that what is left compares equal to
// position().
json only_position(const json& answer) { return {{"epoch", answer.at("epoch")}, {"seq", answer.at("seq")}}; }

/* The row objects of a whole collection's compact form. */
json rows_of(const json& whole) {
  // The compact form names the columns once and gives each row as a bare array: keys ["id","name"]
  // with values [["c1","A"]] becomes [{"id":"c1","name":"A"}]. A row must not hold more values
  // than there are keys, since the index into keys is unchecked.
  json rows = json::array();
  for (const json& values : whole.at("values")) {
    json row = json::object();
    for (std::size_t k = 0; k < values.size(); ++k) row[whole.at("keys")[k].get<std::string>()] = values[k];
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

TEST(ChangeJournal, AnswersTheChangedRowsAsGetAllWritesThemWithTheirRowidsAndTheRowsThatWent) {
  JournalHost host;
  host.insert("customers", host.customer("c1"));
  host.insert("customers", host.customer("c2"));
  // c4 takes rowid 4, so c2 at rowid 3 is not the highest when it is deleted. SQLite normally
  // gives a new row the highest rowid plus one; without c4, the later c3 would reuse rowid 3 and
  // c2 would no longer show as gone.
  host.insert("customers", host.customer("c4"));
  const json start = host.position();

  host.ok("update_row", {{"collection", "customers"}, {"id", "c1"}, {"json", R"({"name":"سامر"})"}});
  host.ok("delete_row", {{"collection", "customers"}, {"id", "c2"}});
  host.insert("customers", host.customer("c3"));
  host.insert("barbers", {{"id", "b1"}, {"name", "خالد"}, {"created_at", "x"}});

  const json answer = host.since(start);
  EXPECT_FALSE(answer.contains("reload"));
  EXPECT_EQ(answer.at("epoch"), start.at("epoch"));
  // One entry for each row written: c1 updated, c2 deleted, c3 and b1 inserted.
  EXPECT_EQ(answer.at("seq").get<int>(), start.at("seq").get<int>() + 4);
  const json customers = answer.at("changes").at("customers");
  const json all = host.all("customers");  // walk_in, c1, c4, c3 in rowid order
  ASSERT_EQ(all.size(), 4u);
  // c1 at rowid 2 and c3 at rowid 5 come with their present contents. c4 was there before start
  // and was not touched, so it is left out. Of the deleted c2 only rowid 3 remains.
  EXPECT_EQ(customers.at("rows"), json::array({all[1], all[3]}));
  EXPECT_EQ(customers.at("rowids"), json::array({2, 5}));
  EXPECT_EQ(customers.at("gone"), json::array({3}));
  EXPECT_EQ(answer.at("changes").at("barbers").at("rows"), host.all("barbers"));

  // Nothing since the answer's own position.
  EXPECT_EQ(host.since(only_position(answer)).at("changes"), json::object());
}

TEST(ChangeJournal, RecordsWritesInsideTransactionsAndNothingOfARollback) {
  JournalHost host;
  host.insert("customers", host.customer("c1"));
  host.insert("customers", host.customer("c2"));
  host.insert("appointments", {{"id", "a1"}, {"customer_id", "c2"}, {"date", "2026-01-02"}, {"start_time", "10:00"},
                               {"duration_minutes", 30}, {"created_at", "x"}});
  const json start = host.position();

  // c2 is still named by an appointment: the whole bulk delete rolls back.
  Answer refused = host.call("bulk_delete", {{"collection", "customers"}, {"json", R"(["c1","c2"])"}});
  ASSERT_FALSE(refused.ok);
  // c1 had already been deleted when c2 failed, so its entry has to vanish with the rollback. The
  // sequence number goes back as well, and start is the current position again.
  EXPECT_EQ(host.since(start).at("changes"), json::object());
  EXPECT_EQ(host.position(), start);

  ASSERT_TRUE(host.call("bulk_delete", {{"collection", "customers"}, {"json", R"(["c1"])"}}).ok);
  // The same command without c2 goes through, and c1 shows up as rowid 2.
  EXPECT_EQ(host.since(start).at("changes").at("customers").at("gone"), json::array({2}));
}

TEST(ChangeJournal, FollowsRowsWithoutIdsAndRowsThatReplaceOthers) {
  JournalHost host;
  const json start = host.position();
  // Neither row gives an id, so only the rowids can tell the two apart.
  host.ok("insert_row", {{"collection", "activity_log"}, {"json", R"({"action":"a","entity_type":"e","created_at":"x"})"}});
  host.ok("insert_row", {{"collection", "activity_log"}, {"json", R"({"action":"b","entity_type":"e","created_at":"x"})"}});
  const json changes = host.since(start).at("changes").at("activity_log");
  EXPECT_EQ(changes.at("rows"), host.all("activity_log"));
  EXPECT_EQ(changes.at("rowids").size(), 2u);

  // A REPLACE that pushes a row out is journaled as that row going.
  host.insert("customers", host.customer("c1"));
  const json before = host.position();
  ASSERT_EQ(raw_sql(host.db(), "INSERT OR REPLACE INTO customers (id, name, created_at) VALUES ('c1', 'جديد', 'y')"), "");
  const json replaced = host.since(before).at("changes").at("customers");
  // The new c1 has a rowid of its own, so the answer holds the old rowid as gone and the new row
  // beside it. SQLite runs delete triggers for rows pushed out by REPLACE only while
  // recursive_triggers is on, so a journal filled by triggers depends on that setting.
  EXPECT_EQ(replaced.at("gone").size(), 1u);
  EXPECT_EQ(replaced.at("rows")[0].at("name"), "جديد");
}

TEST(ChangeJournal, AnAnswerOfAnotherEpochOrBehindTheDroppedEntriesIsReload) {
  JournalHost host;
  const json start = host.position();
  const json other_epoch = {{"epoch", start.at("epoch").get<std::int64_t>() + 1}, {"seq", start.at("seq")}};
  // One past the newest entry, a number this epoch has not reached yet.
  const json ahead = {{"epoch", start.at("epoch")}, {"seq", start.at("seq").get<std::int64_t>() + 1}};
  for (const json& position : {other_epoch, ahead}) {
    const json answer = host.since(position);
    // The whole answer is compared, so a reload carries no changes. Its epoch and seq are the
    // current ones, from which a reader can go on after reloading.
    EXPECT_EQ(answer, (json{{"epoch", start.at("epoch")}, {"reload", true}, {"seq", start.at("seq")}})) << position;
  }

  // More entries than the journal keeps: a reader behind them reloads, a
  // reader within them does not.
  ASSERT_EQ(raw_sql(host.db(),
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                        std::to_string(kavelo::kJournalLimit + 10) +
                        ") INSERT INTO activity_log (id, action, entity_type, created_at) "
                        "SELECT 'l' || i, 'a', 'e', 'x' FROM n"),
            "");
  // The insert above adds kJournalLimit + 10 entries. A reader at start + 20 still needs
  // kJournalLimit - 10 of them, which fits; a reader at start needs all of them, ten more than the
  // limit.
  const json recent = {{"epoch", start.at("epoch")}, {"seq", start.at("seq").get<std::int64_t>() + 20}};
  EXPECT_FALSE(host.since(recent).contains("reload"));
  // An ordinary answer has no reload key, so value supplies false for that case.
  EXPECT_EQ(host.since(start).value("reload", false), true);
}

TEST(ChangeJournal, WholesaleReplacementsStartANewEpochWithoutJournalingRowByRow) {
  struct Case {
    const char* name;
    json args;
  };
  const json document = {{"customers", json::array({{{"id", "r1"}, {"name", "س"}, {"created_at", "x"}}})}};
  const Case cases[] = {
      {"restore_backup", {{"json", document.dump()}}},
      {"wipe_business_data", json::object()},
      {"clear_collection", {{"collection", "activity_log"}}},
  };
  for (const Case& c : cases) {
    // A new host for each case, so the change of epoch comes from the one command under test.
    JournalHost host;
    host.insert("activity_log", {{"id", "l1"}, {"action", "a"}, {"entity_type", "e"}, {"created_at", "x"}});
    const json start = host.position();
    ASSERT_TRUE(host.call(c.name, c.args).ok) << c.name;
    const json now = host.position();
    EXPECT_NE(now.at("epoch"), start.at("epoch")) << c.name;
    EXPECT_EQ(host.since(start).at("reload"), true) << c.name;
    // l1 was inserted before the command, so even its own entry is gone, and the rows the command
    // removed or wrote left none.
    EXPECT_EQ(raw_value(host.db(), "SELECT count(*) FROM temp.change_journal"), "0") << c.name;
    // The triggers are back for what follows.
    host.insert("activity_log", {{"id", "l2"}, {"action", "a"}, {"entity_type", "e"}, {"created_at", "x"}});
    EXPECT_EQ(host.since(now).at("changes").at("activity_log").at("rowids").size(), 1u) << c.name;
  }
}

TEST(ReadCollections, AnswersWholeCollectionsAsGetAllWithTheirRowidsAndThePosition) {
  JournalHost host;
  host.insert("customers", host.customer("c1"));
  host.insert("customers", host.customer("c2"));
  host.ok("delete_row", {{"collection", "customers"}, {"id", "c1"}});
  host.insert("customers", host.customer("c3"));
  // customers is named twice but answered once, which makes two collections.
  const json answer = host.read(json::array({"customers", "barbers", "customers"}));
  EXPECT_EQ(answer.at("collections").size(), 2u);
  const json& customers = answer.at("collections").at("customers");
  EXPECT_EQ(rows_of(customers), host.all("customers"));
  const json first = host.all("customers")[0];
  // nlohmann's json iterates an object in sorted key order, so the expected keys are the column
  // names sorted.
  json keys = json::array();
  for (const auto& [key, value] : first.items()) keys.push_back(key);
  EXPECT_EQ(customers.at("keys"), keys) << "in the order get_all writes them";
  // walk_in is 1, c2 is 3 and c3 is 4; rowid 2 belonged to the deleted c1.
  EXPECT_EQ(customers.at("rowids"), json::array({1, 3, 4}));
  EXPECT_EQ(answer.at("collections").at("barbers").at("values"), json::array());
  EXPECT_EQ(only_position(answer), host.position());
  // The answer itself serves as the position, so a reader can go from the full read to following
  // changes with no gap between.
  EXPECT_EQ(host.since(answer).at("changes"), json::object());
}

TEST(ReadCollections, RefusesNamesOutsideTheJournalBeforeReadingAnything) {
  JournalHost host;
  struct Case {
    std::string collections;
    std::string error;
  };
  // The first case puts an allowed name ahead of the refused one, and the whole request still
  // fails. Users differs from the real collection by its capital letter alone, so names are
  // matched exactly.
  const Case cases[] = {
      {R"(["customers","Users"])", "Collection not allowed: Users"},
      {R"(["application_settings"])", "Collection not journaled: application_settings"},
      {R"({"customers":1})", ""},
  };
  for (const Case& c : cases) {
    Answer a = call_while_locked(host, "read_collections", {{"collections", c.collections}});
    ASSERT_FALSE(a.ok) << c.collections;
    // A case without a message only has to be refused.
    if (!c.error.empty()) EXPECT_EQ(a.error, c.error);
  }
}

TEST(ChangeJournal, SeesABatchAsItsRowsAndNothingOfARefusedOne) {
  JournalHost host;
  host.insert("customers", host.customer("c1"));
  const json start = host.position();
  // This insert of c2 opens both batches, so the second can succeed only if the refused first one
  // left no c2 behind.
  const json insert = {{"op", "insert"}, {"collection", "customers"}, {"row", host.customer("c2")}};
  const json refused = {{"op", "insert"}, {"collection", "customers"}, {"row", host.customer("c1")}};
  EXPECT_EQ(host.call("write_batch", {{"steps", {insert, refused}}}).error, "step 2: UNIQUE constraint failed: customers.id");
  EXPECT_EQ(host.since(start).at("changes"), json::object());

  const json rename = {{"op", "update"}, {"collection", "customers"}, {"id", "c1"}, {"changes", {{"name", "سامر"}}}};
  const json barber = {{"op", "insert"}, {"collection", "barbers"}, {"row", {{"id", "b1"}, {"name", "خالد"}, {"created_at", "x"}}}};
  host.ok("write_batch", {{"steps", {insert, rename, barber}}});
  const json answer = host.since(start);
  EXPECT_EQ(answer.at("epoch"), start.at("epoch"));
  const json all = host.all("customers");  // walk_in, c1, c2
  ASSERT_EQ(all.size(), 3u);
  // Rows come in rowid order, not in the order of the writes: c2 was inserted before c1 was
  // renamed, yet c1 at rowid 2 stands first.
  EXPECT_EQ(answer.at("changes").at("customers").at("rows"), json::array({all[1], all[2]}));
  EXPECT_EQ(answer.at("changes").at("barbers").at("rows"), host.all("barbers"));
}
