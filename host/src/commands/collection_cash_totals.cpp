/*
** cash_totals: the cash box's balance without reading every cash row.
**
**   cash_totals {before}
**     -> {"balance": x, "directions": [{"amount_syp": a, "count": n, "direction": d}, ..]}
**
** before is a day (the rows dated before it count) or null (every row).
** The totals come from the day totals kept in the connection's TEMP schema
** (db/cash_day_totals.hpp), built at the first call; each figure is what
** adding the rows one by one gives: per direction, and the balance with
** the incoming rows added and all others taken away.
*/
#include "commands/collections.hpp"
#include "db/cash_day_totals.hpp"
#include "lib/json_text.hpp"

namespace kavelo {

CommandResult cash_totals(DbState& db, const nlohmann::json& before) {
  if (!before.is_null() && !before.is_string()) return CommandResult::failure("Expected a day or null: before");
  std::optional<std::string> day;
  if (before.is_string()) day = before.get<std::string>();
  auto g = db.lock();
  auto totals = cash_totals_before(g.db(), day);
  if (auto* err = std::get_if<std::string>(&totals)) return CommandResult::failure(*err);
  const CashTotals& t = std::get<CashTotals>(totals);
  nlohmann::json directions = nlohmann::json::array();
  for (const DirectionTotal& d : t.directions)
    directions.push_back({{"amount_syp", d.amount_syp}, {"count", d.count}, {"direction", d.direction}});
  return CommandResult::json_text(dump_json({{"balance", t.balance}, {"directions", directions}}));
}

}  // namespace kavelo
