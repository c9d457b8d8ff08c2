/*
 * Turns statement cells into the figures of a barber's lines. The raw amounts of each line and the
 * share each debt gives the barber are read first; figure_lines then splits them over the lines of
 * a group by price. It finds a line's debts by the line's group string, so the caller must key the
 * shares by that same string.
 */
#include "db/barber_line_figures.hpp"

#include <cmath>

#include "commands/json_input.hpp"
#include "db/statement.hpp"

namespace kavelo {

using nlohmann::json;

namespace {

/* The share of a debt's barber_shares that names the barber first, if any: its amount, or 0 when that is no number. */
std::optional<double> share_of(sqlite3_stmt* st, int column, const std::string& barber_id) {
  if (sqlite3_column_type(st, column) != SQLITE_TEXT) return std::nullopt;
  Parsed<json> parsed = parse_array(Statement::column_text(st, column));
  const json* shares = std::get_if<json>(&parsed);
  if (!shares) return std::nullopt;
  for (const json& entry : *shares) {
    if (!entry.is_object()) continue;
    auto id = entry.find("barber_id");
    if (id == entry.end() || !id->is_string() || id->get_ref<const std::string&>() != barber_id) continue;
    auto amount = entry.find("amount");
    // A missing or non-numeric amount still counts as a share, of 0, and the search ends at this
    // entry.
    const double d = amount != entry.end() && amount->is_number() ? amount->get<double>() : 0;
    return std::isfinite(d) ? d : 0;
  }
  return std::nullopt;
}

}  // namespace

void read_line_amounts(sqlite3_stmt* st, int first, BarberLine& line) {
  line.paid = optional_number(st, first).value_or(optional_number(st, first + 1).value_or(0));
  line.final_amount = number_of(st, first + 1);
  line.price = number_of(st, first + 2);
  line.commission = number_of(st, first + 3);
}

std::optional<DebtShare> debt_share(sqlite3_stmt* st, int first, const std::string& barber_id) {
  const std::optional<double> share = share_of(st, first, barber_id);
  if (!share) return std::nullopt;
  const double debt_syp = number_of(st, first + 1);
  // The paid amount times its rate, over the debt, held within 0 to 1: 5 paid at rate 100 on a
  // debt of 1000 gives 0.5. A debt of 0 or less is never divided by.
  const double paid_share =
      debt_syp > 0 ? std::fmin(1, std::fmax(0, (number_of(st, first + 2) * number_of(st, first + 3, 1)) / debt_syp)) : 0;
  return DebtShare{*share, paid_share};
}

void figure_lines(std::vector<BarberLine>& lines, const std::unordered_map<std::string, std::vector<DebtShare>>& shares) {
  std::unordered_map<std::string, double> group_total;  // the group's prices, in the lines' order
  for (const BarberLine& line : lines) group_total[line.group] += line.price;
  for (BarberLine& line : lines) {
    const double total = group_total[line.group];
    // Each line is rounded by itself, so the parts need not add up to what was paid: 100 over
    // three lines of equal price gives 33 each.
    line.received = line.final_amount > 0 && total > 0 ? round_half_up((line.paid * line.price) / total) : line.paid;
    const double fraction = total > 0 ? line.price / total : 1;
    line.deferred = line.recovered = 0;
    if (auto it = shares.find(line.group); it != shares.end())
      for (const DebtShare& debt : it->second) {
        // Both parts are rounded separately: a share of 100, a quarter paid, on a line with half
        // the group's price defers 37.5, rounded to 38, and recovers 12.5, rounded to 13.
        line.deferred += round_half_up(debt.share * (1 - debt.paid_share) * fraction);
        line.recovered += round_half_up(debt.share * debt.paid_share * fraction);
      }
  }
}

}  // namespace kavelo
