/*
** The command wrappers of the collection family: each reads its arguments
** in the command's order (the database state first), stops at the first
** that cannot be read, and hands the texts (for write_batch its list of
** steps) unchanged to its body.
*/
#include "commands/collections.hpp"

namespace kavelo {

namespace {

// Reads all arguments first and asks failed() once, a pattern the wrappers below share. The
// pointers are dereferenced only after that check, so a new argument must be read above it and
// used below it.
CommandResult run_get_all(ArgReader& a) {
  DbState* db = a.db();
  const std::string* collection = a.text("collection");
  if (a.failed()) return CommandResult::failure(a.failure());
  return get_all(*db, *collection);
}

// The order of the reads decides which failure is reported: with both texts missing, the answer
// concerns collection, not id.
CommandResult run_get_by_id(ArgReader& a) {
  DbState* db = a.db();
  const std::string* collection = a.text("collection");
  const std::string* id = a.text("id");
  if (a.failed()) return CommandResult::failure(a.failure());
  return get_by_id(*db, *collection, *id);
}

CommandResult run_query_rows(ArgReader& a) {
  DbState* db = a.db();
  const std::string* collection = a.text("collection");
  const std::string* filter = a.text("filter");
  if (a.failed()) return CommandResult::failure(a.failure());
  return query_rows(*db, *collection, *filter);
}

// The query object is still unparsed text at this point, so a fault in its JSON can only come back
// from find_rows, not from the reader.
CommandResult run_find_rows(ArgReader& a) {
  DbState* db = a.db();
  const std::string* collection = a.text("collection");
  const std::string* query = a.text("query");
  if (a.failed()) return CommandResult::failure(a.failure());
  return find_rows(*db, *collection, *query);
}

CommandResult run_sum_rows(ArgReader& a) {
  DbState* db = a.db();
  const std::string* collection = a.text("collection");
  const std::string* query = a.text("query");
  if (a.failed()) return CommandResult::failure(a.failure());
  return sum_rows(*db, *collection, *query);
}

// before is read as a plain JSON value because null has a meaning of its own here: a text limits
// the totals to the days before it, while null asks for all of them.
CommandResult run_cash_totals(ArgReader& a) {
  DbState* db = a.db();
  const nlohmann::json* before = a.value("before");
  if (a.failed()) return CommandResult::failure(a.failure());
  return cash_totals(*db, *before);
}

CommandResult run_prepare_kept_totals(ArgReader& a) {
  DbState* db = a.db();
  if (a.failed()) return CommandResult::failure(a.failure());
  return prepare_kept_totals(*db);
}

CommandResult run_appointment_date_counts(ArgReader& a) {
  DbState* db = a.db();
  const std::string* from = a.text("from");
  const std::string* to = a.text("to");
  if (a.failed()) return CommandResult::failure(a.failure());
  return appointment_date_counts(*db, *from, *to);
}

// insert_row parses the text itself, after checking the collection name. A row such as
// {"id":"a","name":"b"} then becomes two columns bound to ?1 and ?2.
CommandResult run_insert_row(ArgReader& a) {
  DbState* db = a.db();
  const std::string* collection = a.text("collection");
  const std::string* json = a.text("json");
  if (a.failed()) return CommandResult::failure(a.failure());
  return insert_row(*db, *collection, *json);
}

// The id selects the row and is separate from the keys in json. With two changed keys, these take
// ?1 and ?2 and the id is bound last, as ?3. SQLite raises no error when the id matches no row.
CommandResult run_update_row(ArgReader& a) {
  DbState* db = a.db();
  const std::string* collection = a.text("collection");
  const std::string* id = a.text("id");
  const std::string* json = a.text("json");
  if (a.failed()) return CommandResult::failure(a.failure());
  return update_row(*db, *collection, *id, *json);
}

// The text must hold an array, whose elements are written one by one. If the third of five is not
// an object, the first two stay written and the last two are never tried.
CommandResult run_bulk_insert(ArgReader& a) {
  DbState* db = a.db();
  const std::string* collection = a.text("collection");
  const std::string* json = a.text("json");
  if (a.failed()) return CommandResult::failure(a.failure());
  return bulk_insert(*db, *collection, *json);
}

// The steps arrive as parsed JSON instead of text, and unlike the rows of bulk_insert they share
// one transaction.
CommandResult run_write_batch(ArgReader& a) {
  DbState* db = a.db();
  const nlohmann::json* steps = a.list("steps");
  if (a.failed()) return CommandResult::failure(a.failure());
  return write_batch(*db, *steps);
}

CommandResult run_delete_row(ArgReader& a) {
  DbState* db = a.db();
  const std::string* collection = a.text("collection");
  const std::string* id = a.text("id");
  if (a.failed()) return CommandResult::failure(a.failure());
  return delete_row(*db, *collection, *id);
}

CommandResult run_bulk_delete(ArgReader& a) {
  DbState* db = a.db();
  const std::string* collection = a.text("collection");
  const std::string* json = a.text("json");
  if (a.failed()) return CommandResult::failure(a.failure());
  return bulk_delete(*db, *collection, *json);
}

CommandResult run_clear_collection(ArgReader& a) {
  DbState* db = a.db();
  const std::string* collection = a.text("collection");
  if (a.failed()) return CommandResult::failure(a.failure());
  return clear_collection(*db, *collection);
}

// The two counts are optionals, so 0 is a position like any other and stays distinct from an
// unreadable argument. Dereferencing an empty one is undefined behaviour, hence the check before
// the call.
CommandResult run_changes_since(ArgReader& a) {
  DbState* db = a.db();
  std::optional<std::uint64_t> epoch = a.count("epoch");
  std::optional<std::uint64_t> seq = a.count("seq");
  if (a.failed()) return CommandResult::failure(a.failure());
  return changes_since(*db, *epoch, *seq);
}

// The answer carries the position the collections were read at, which is what a reader needs to go
// on with changes_since.
CommandResult run_read_collections(ArgReader& a) {
  DbState* db = a.db();
  const std::string* collections = a.text("collections");
  if (a.failed()) return CommandResult::failure(a.failure());
  return read_collections(*db, *collections);
}

}  // namespace

// Ties each command name to its wrapper. The wrappers share one signature, so the compiler accepts
// a name paired with the wrong one, and each pair has to be checked by eye.
void add_collection_commands(CommandTable& t) {
  t.emplace("get_all", CommandEntry{CommandMode::sync, run_get_all});
  t.emplace("get_by_id", CommandEntry{CommandMode::sync, run_get_by_id});
  t.emplace("query_rows", CommandEntry{CommandMode::sync, run_query_rows});
  t.emplace("find_rows", CommandEntry{CommandMode::sync, run_find_rows});
  t.emplace("sum_rows", CommandEntry{CommandMode::sync, run_sum_rows});
  t.emplace("cash_totals", CommandEntry{CommandMode::sync, run_cash_totals});
  // The one entry here in task mode, the rest being sync; it builds totals that later reads use.
  t.emplace("prepare_kept_totals", CommandEntry{CommandMode::task, run_prepare_kept_totals});
  t.emplace("appointment_date_counts", CommandEntry{CommandMode::sync, run_appointment_date_counts});
  t.emplace("insert_row", CommandEntry{CommandMode::sync, run_insert_row});
  t.emplace("update_row", CommandEntry{CommandMode::sync, run_update_row});
  t.emplace("bulk_insert", CommandEntry{CommandMode::sync, run_bulk_insert});
  t.emplace("write_batch", CommandEntry{CommandMode::sync, run_write_batch});
  t.emplace("delete_row", CommandEntry{CommandMode::sync, run_delete_row});
  t.emplace("bulk_delete", CommandEntry{CommandMode::sync, run_bulk_delete});
  t.emplace("clear_collection", CommandEntry{CommandMode::sync, run_clear_collection});
  t.emplace("changes_since", CommandEntry{CommandMode::sync, run_changes_since});
  t.emplace("read_collections", CommandEntry{CommandMode::sync, run_read_collections});
}

}  // namespace kavelo
