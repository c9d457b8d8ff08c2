/*
** Following the collections by their changes: changes_since answers what
** the journal recorded after a reader's position, read_collections whole
** collections together with the position they were read at. Both only
** read, under one hold of the lock, so an answer is one consistent view.
**
** Rows go with their rowids (ascending, the order of a table scan, so a
** reader can put each row where get_all would) and are written exactly as
** get_all writes them; whole collections in a compact form (keys once, then
** each row's values). Answers are JSON objects with their keys in
** ascending order, like every other answer.
*/
#include <algorithm>

#include "commands/collection_values.hpp"
#include "commands/collections.hpp"
#include "commands/json_input.hpp"
#include "db/change_journal.hpp"

namespace kavelo {

namespace {

/* "gone":[..],"rowids":[..],"rows":[..] for the rows of one table the
** journal names after seq: one statement, the journal's rowids joined to
** the table, so a rowid without a row is a row that went. */
std::optional<std::string> append_changes(sqlite3* db, const std::string& table, std::int64_t seq,
                                          std::string& out) {
  Statement st(db,
               "SELECT j.row, t.rowid IS NOT NULL, t.* FROM"
               " (SELECT DISTINCT row FROM change_journal WHERE collection = ?1 AND seq > ?2) AS j"
               " LEFT JOIN main." + table + " AS t ON t.rowid = j.row ORDER BY j.row");
  if (!st.prepared() || st.bind_text(1, table) != SQLITE_OK || sqlite3_bind_int64(st.get(), 2, seq) != SQLITE_OK)
    return st.error();
  RowWriter writer(st.get(), 2);
  std::string gone, rowids, rows;
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    const std::string rowid = std::to_string(sqlite3_column_int64(st.get(), 0));
    std::string& list = sqlite3_column_int(st.get(), 1) ? rowids : gone;
    if (!list.empty()) list += ',';
    list += rowid;
    if (&list == &gone) continue;
    if (!rows.empty()) rows += ',';
    writer.row_to_json(rows);
  }
  if (rc != SQLITE_DONE) return st.error();
  out += "\"gone\":[" + gone + "],\"rowids\":[" + rowids + "],\"rows\":[" + rows + "]";
  return std::nullopt;
}

/* "keys":[..],"rowids":[..],"values":[[..],..] for every row of one table:
** each row's values in the order of the keys get_all writes them in, so
** that a whole table travels at about half the size of its row objects. */
std::optional<std::string> append_whole(sqlite3* db, const std::string& table, std::string& out) {
  Statement st(db, "SELECT rowid, * FROM main." + table + " ORDER BY rowid");
  if (!st.prepared()) return st.error();
  RowWriter writer(st.get(), 1);
  ListReserve reserve(db, table);
  std::string rowids, values;
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    if (!rowids.empty()) {
      rowids += ',';
      values += ',';
    }
    rowids += std::to_string(sqlite3_column_int64(st.get(), 0));
    writer.values_to_json(values);
    reserve.row_written(values, 0);
  }
  if (rc != SQLITE_DONE) return st.error();
  out += "\"keys\":";
  writer.keys_to_json(out);
  out.append(",\"rowids\":[").append(rowids).append("],\"values\":[").append(values).append("]");
  return std::nullopt;
}

std::optional<CommandResult> refuse_unjournaled(const std::string& collection) {
  if (auto refused = check_collection(collection)) return refused;
  if (!is_journaled(collection)) return CommandResult::failure("Collection not journaled: " + collection);
  return std::nullopt;
}

}  // namespace

CommandResult changes_since(DbState& db, std::uint64_t epoch, std::uint64_t seq) {
  auto g = db.lock();
  sqlite3* c = g.db();
  if (auto err = bound_journal(c)) return CommandResult::failure(*err);
  std::string error;
  auto state = journal_state(c, error);
  if (!state) return CommandResult::failure(error);
  const JournalPosition now = state->now;
  const std::string epoch_key = "\"epoch\":" + std::to_string(now.epoch);
  const std::string seq_key = "\"seq\":" + std::to_string(now.seq);
  // Another epoch, entries dropped after the reader's position, or a
  // position the journal never reached: only a whole read is right.
  if (epoch != static_cast<std::uint64_t>(now.epoch) || seq < static_cast<std::uint64_t>(state->dropped_through) ||
      seq > static_cast<std::uint64_t>(now.seq))
    return CommandResult::json_text("{" + epoch_key + ",\"reload\":true," + seq_key + "}");

  const auto from = static_cast<std::int64_t>(seq);
  Statement names(c, "SELECT DISTINCT collection FROM change_journal WHERE seq > ?1 ORDER BY collection");
  if (!names.prepared() || sqlite3_bind_int64(names.get(), 1, from) != SQLITE_OK)
    return CommandResult::failure(names.error());
  std::string out = "{\"changes\":{";
  bool first = true;
  int rc;
  while ((rc = names.step()) == SQLITE_ROW) {
    const std::string table = names.text(0);
    if (refuse_unjournaled(table)) continue;  // the triggers only ever write journaled names
    out += (first ? "\"" : ",\"") + table + "\":{";
    first = false;
    if (auto err = append_changes(c, table, from, out)) return CommandResult::failure(*err);
    out += '}';
  }
  if (rc != SQLITE_DONE) return CommandResult::failure(names.error());
  return CommandResult::json_text(out + "}," + epoch_key + "," + seq_key + "}");
}

CommandResult read_collections(DbState& db, const std::string& text) {
  Parsed<std::vector<std::string>> parsed = parse_string_array(text);
  if (auto* e = std::get_if<std::string>(&parsed)) return CommandResult::failure(*e);
  std::vector<std::string> names = std::get<std::vector<std::string>>(parsed);
  for (const std::string& name : names)
    if (auto refused = refuse_unjournaled(name)) return *refused;
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());

  auto g = db.lock();
  std::string error;
  auto state = journal_state(g.db(), error);
  if (!state) return CommandResult::failure(error);
  std::string out = "{\"collections\":{";
  for (std::size_t i = 0; i < names.size(); ++i) {
    out += (i ? ",\"" : "\"") + names[i] + "\":{";
    if (auto err = append_whole(g.db(), names[i], out)) return CommandResult::failure(*err);
    out += '}';
  }
  out += "},\"epoch\":" + std::to_string(state->now.epoch) + ",\"seq\":" + std::to_string(state->now.seq) + "}";
  return CommandResult::json_text(std::move(out));
}

}  // namespace kavelo
