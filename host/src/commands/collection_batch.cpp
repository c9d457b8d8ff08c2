/*
** The batch write: write_batch, the writes of one action of the page as
** one whole.
**
** Arguments: steps, a list of objects, each one of
**   {"op": "insert", "collection": C, "row": {...}}
**   {"op": "update", "collection": C, "id": ID, "changes": {...}, "increments": {...}}
**     (increments optional: numbers added to the columns as the row holds
**     them inside the transaction, so that a counter never loses another
**     writer's move)
**   {"op": "delete", "collection": C, "id": ID}
** Answer: null. An empty list writes nothing and answers null.
**
** Invariants: the steps run in order inside one transaction, each read and
** checked exactly as its single-row command (the whitelist first, then the
** object) and written by the same statement. The first step that fails
** ends the batch with its message behind "step N: " (counting from 1), and
** the rollback leaves every collection as it was; the change journal's
** entries are written inside the same transaction, so it sees either every
** row of the batch or none.
*/
#include "commands/collection_values.hpp"
#include "commands/collections.hpp"
#include "commands/json_input.hpp"
#include "db/change_journal.hpp"
#include "db/transaction.hpp"

namespace kavelo {

using nlohmann::json;

namespace {

std::optional<std::string> apply_step(sqlite3* db, const json& step) {
  if (auto fault = not_an_object(step)) return fault;
  ArgReader a("write_batch", step);
  const std::string* op = a.text("op");
  const std::string* collection = a.text("collection");
  if (a.failed()) return a.failure();
  if (auto refused = check_collection(*collection)) return refused->error();
  if (*op == "insert") {
    const json* row = a.value("row");
    if (a.failed()) return a.failure();
    return insert_step(db, *collection, *row);
  }
  if (*op == "update") {
    const std::string* id = a.text("id");
    const json* changes = a.value("changes");
    if (a.failed()) return a.failure();
    static const json none = json::object();
    const auto increments = step.find("increments");
    return update_step(db, *collection, *id, *changes, increments == step.end() ? none : *increments);
  }
  if (*op == "delete") {
    const std::string* id = a.text("id");
    if (a.failed()) return a.failure();
    return delete_step(db, *collection, *id);
  }
  return "unknown op " + *op + ", expected insert, update or delete";
}

}  // namespace

CommandResult write_batch(DbState& db, const json& steps) {
  if (steps.empty()) return CommandResult::nothing();
  auto g = db.lock();
  auto failed = run_transaction(g.db(), [&](sqlite3* c) -> std::optional<std::string> {
    for (std::size_t i = 0; i < steps.size(); ++i)
      if (auto e = apply_step(c, steps[i])) return "step " + std::to_string(i + 1) + ": " + *e;
    return std::nullopt;
  });
  if (failed) return CommandResult::failure(*failed);
  bound_journal(g.db());
  return CommandResult::nothing();
}

}  // namespace kavelo
