/*
** barber_statement: one barber's completed service lines of a period, each
** with what the customer actually paid for it and how much of the barber's
** commission on it waits in a debt of the visit or has been recovered from
** one; their totals, and the window of them a page draws. Only that
** barber's lines, their visits and those visits' debts are read, so a
** statement over twenty years crosses the bridge as its figures and the
** rows on screen.
**
**   barber_statement {query: {barber_id, from, to, offset?, limit?}}
**     -> {"count": n, "billed": x, "received": x, "commission": x, "deferred": x,
**         "rows": [{"id", "date", "customer_id", "service_id", "billed", "received",
**                   "commission_rate", "commission", "deferred", "recovered"}, ..]}
**
** A line counts when its barber_id is the text barber_id and its visit is
** completed and dated from..to, both included, never an empty date.
** Lines come by their visit's date, a date's lines in rowid order.
**
** Invariants:
** - The query's values reach the SQL only as bound parameters.
** - Every figure is what the interface's statement rule gives over all the
**   rows, to the last bit: a cell that is no finite number counts as 0 (a
**   rate as 1), halves round up, and each total adds its rows' figures in
**   the order the lines come, one IEEE double addition each from 0.
*/
#include "commands/barber_statement.hpp"

#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

#include "commands/json_input.hpp"
#include "commands/query_terms.hpp"
#include "commands/row_numbers.hpp"
#include "lib/json_text.hpp"

namespace kavelo {

using nlohmann::json;

namespace {

/* A cell that holds a finite number, or nothing. */
std::optional<double> optional_number(sqlite3_stmt* st, int column) {
  const int type = sqlite3_column_type(st, column);
  if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return std::nullopt;
  const double d = sqlite3_column_double(st, column);
  return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

/* A text cell as text, any other as null (an id that names no stored row). */
json text_or_null(sqlite3_stmt* st, int column) {
  return sqlite3_column_type(st, column) == SQLITE_TEXT ? json(Statement::column_text(st, column)) : json(nullptr);
}

struct Line {
  json id, date, customer_id, service_id;
  std::string visit;
  double price, paid, final_amount, rate, commission;
};

/* The barber's share recorded on a debt, with how much of the debt is paid. */
struct DebtShare {
  double share, paid_share;
};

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
    const double d = amount != entry.end() && amount->is_number() ? amount->get<double>() : 0;
    return std::isfinite(d) ? d : 0;
  }
  return std::nullopt;
}

constexpr const char* kVisitsOfPeriod =
    "visit.status = 'completed' AND visit.date >= ?2 AND visit.date <= ?3 AND visit.date != ''";

CommandResult statement(sqlite3* db, const json& query) {
  if (auto r = only_keys(query, {"barber_id", "from", "limit", "offset", "to"}, "query")) return CommandResult::failure(*r);
  const json *barber = member(query, "barber_id"), *from = member(query, "from"), *to = member(query, "to");
  if (!barber || !barber->is_string()) return CommandResult::failure("Expected a barber id: barber_id");
  if (!from || !from->is_string() || !to || !to->is_string()) return CommandResult::failure("Expected the dates of the period: from, to");
  std::optional<std::int64_t> limit, offset;
  if (auto r = count_of(query, "limit", kMaxLimit, limit)) return CommandResult::failure(*r);
  if (auto r = count_of(query, "offset", static_cast<std::uint64_t>(INT64_MAX), offset)) return CommandResult::failure(*r);
  const std::string& barber_id = barber->get_ref<const std::string&>();
  // ?1 the barber, where a statement names him; ?2 and ?3 the period.
  const auto bind_period = [&](Statement& st) {
    return st.bind_text(1, barber_id) == SQLITE_OK && st.bind_text(2, from->get_ref<const std::string&>()) == SQLITE_OK &&
           st.bind_text(3, to->get_ref<const std::string&>()) == SQLITE_OK;
  };

  Statement lines(db, std::string("SELECT line.id, visit.id, visit.date, visit.customer_id, visit.paid_amount_syp, "
                                  "visit.final_amount, line.service_id, line.price_at_time, line.commission_rate, "
                                  "line.commission_amount FROM appointment_services AS line "
                                  "JOIN appointments AS visit ON visit.id = line.appointment_id "
                                  "WHERE line.barber_id = ?1 AND ") + kVisitsOfPeriod +
                          " ORDER BY visit.date, line.rowid");
  if (!lines.prepared() || !bind_period(lines)) return CommandResult::failure(lines.error());
  std::vector<Line> found;
  std::unordered_map<std::string, double> barber_total;  // his prices on each visit, in the lines' order
  int rc;
  while ((rc = lines.step()) == SQLITE_ROW) {
    sqlite3_stmt* st = lines.get();
    Line& line = found.emplace_back();
    line.id = text_or_null(st, 0);
    line.visit = Statement::column_text(st, 1);
    line.date = Statement::column_text(st, 2);
    line.customer_id = text_or_null(st, 3);
    line.paid = optional_number(st, 4).value_or(optional_number(st, 5).value_or(0));
    line.final_amount = number_of(st, 5);
    line.service_id = text_or_null(st, 6);
    line.price = number_of(st, 7);
    line.rate = number_of(st, 8);
    line.commission = number_of(st, 9);
    barber_total[line.visit] += line.price;
  }
  if (rc != SQLITE_DONE) return CommandResult::failure(lines.error());

  // The debts of the period's completed visits, each visit's in rowid order. Debts are few beside visits:
  // CROSS JOIN keeps them the outer loop, each visit then found by its id.
  Statement debts(db, std::string("SELECT debt.appointment_id, debt.barber_shares, debt.amount_syp, debt.paid_amount, "
                                  "debt.exchange_rate FROM debts AS debt "
                                  "CROSS JOIN appointments AS visit ON visit.id = debt.appointment_id WHERE ") +
                          kVisitsOfPeriod + " ORDER BY debt.rowid");
  if (!debts.prepared() || !bind_period(debts)) return CommandResult::failure(debts.error());
  std::unordered_map<std::string, std::vector<DebtShare>> shares;
  while ((rc = debts.step()) == SQLITE_ROW) {
    sqlite3_stmt* st = debts.get();
    const std::string visit = Statement::column_text(st, 0);
    if (!barber_total.count(visit)) continue;
    const std::optional<double> share = share_of(st, 1, barber_id);
    if (!share) continue;
    const double debt_syp = number_of(st, 2);
    const double paid_share =
        debt_syp > 0 ? std::fmin(1, std::fmax(0, (number_of(st, 3) * number_of(st, 4, 1)) / debt_syp)) : 0;
    shares[visit].push_back({*share, paid_share});
  }
  if (rc != SQLITE_DONE) return CommandResult::failure(debts.error());

  const std::size_t first = std::min<std::size_t>(found.size(), static_cast<std::size_t>(offset.value_or(0)));
  const std::size_t last = limit ? std::min<std::size_t>(found.size(), first + static_cast<std::size_t>(*limit)) : found.size();
  double billed = 0, received_total = 0, commission = 0, deferred_total = 0;
  json rows = json::array();
  for (std::size_t i = 0; i < found.size(); ++i) {
    const Line& line = found[i];
    const double total = barber_total[line.visit];
    const double received = line.final_amount > 0 && total > 0 ? round_half_up((line.paid * line.price) / total) : line.paid;
    const double fraction = total > 0 ? line.price / total : 1;
    double deferred = 0, recovered = 0;
    if (auto it = shares.find(line.visit); it != shares.end())
      for (const DebtShare& debt : it->second) {
        deferred += round_half_up(debt.share * (1 - debt.paid_share) * fraction);
        recovered += round_half_up(debt.share * debt.paid_share * fraction);
      }
    billed += line.price;
    received_total += received;
    commission += line.commission;
    deferred_total += deferred;
    if (i < first || i >= last) continue;
    rows.push_back({{"id", line.id},
                    {"date", line.date},
                    {"customer_id", line.customer_id},
                    {"service_id", line.service_id},
                    {"billed", line.price},
                    {"received", received},
                    {"commission_rate", line.rate},
                    {"commission", line.commission},
                    {"deferred", deferred},
                    {"recovered", recovered}});
  }
  const json answer = {{"count", found.size()}, {"billed", billed},          {"received", received_total},
                       {"commission", commission}, {"deferred", deferred_total}, {"rows", std::move(rows)}};
  return CommandResult::json_text(dump_json(answer));
}

CommandResult run_barber_statement(ArgReader& a) { return run_with_query(a, statement); }

}  // namespace

void add_barber_statement_commands(CommandTable& t) {
  t.emplace("barber_statement", CommandEntry{CommandMode::sync, run_barber_statement});
}

}  // namespace kavelo
