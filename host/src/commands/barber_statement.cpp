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
** - The totals come from the kept entries (db/barber_kept_totals.hpp) when
**   they can answer, which also tell the days the window lies in: only
**   those days' lines are then worked out from their rows. Otherwise every
**   line of the period is.
*/
#include "commands/barber_statement.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "commands/json_input.hpp"
#include "commands/query_terms.hpp"
#include "db/barber_kept_totals.hpp"
#include "db/barber_line_figures.hpp"
#include "db/builds_ahead.hpp"
#include "lib/json_text.hpp"

namespace kavelo {

using nlohmann::json;

namespace {

/* A text cell as text, any other as null (an id that names no stored row). */
json text_or_null(sqlite3_stmt* st, int column) {
  return sqlite3_column_type(st, column) == SQLITE_TEXT ? json(Statement::column_text(st, column)) : json(nullptr);
}

/* A line as the window shows it. */
struct Shown {
  json id, date, customer_id, service_id;
  double rate;
};

constexpr const char* kVisitsOfPeriod =
    "visit.status = 'completed' AND visit.date >= ?2 AND visit.date <= ?3 AND visit.date != ''";

/* What a statement query asks, read. */
struct StatementQuery {
  std::string barber_id, from, to;
  std::int64_t offset = 0;
  std::optional<std::int64_t> limit;
};

std::variant<StatementQuery, std::string> read_query(const json& query) {
  if (auto r = only_keys(query, {"barber_id", "from", "limit", "offset", "to"}, "query")) return *r;
  const json *barber = member(query, "barber_id"), *from = member(query, "from"), *to = member(query, "to");
  if (!barber || !barber->is_string()) return std::string("Expected a barber id: barber_id");
  if (!from || !from->is_string() || !to || !to->is_string()) return std::string("Expected the dates of the period: from, to");
  StatementQuery q{barber->get<std::string>(), from->get<std::string>(), to->get<std::string>(), 0, std::nullopt};
  std::optional<std::int64_t> offset;
  if (auto r = count_of(query, "limit", kMaxLimit, q.limit)) return *r;
  if (auto r = count_of(query, "offset", static_cast<std::uint64_t>(INT64_MAX), offset)) return *r;
  q.offset = offset.value_or(0);
  return q;
}

/* A statement's figures and the window of its rows. */
struct Figures {
  std::int64_t count = 0;
  double billed = 0, received = 0, commission = 0, deferred = 0;
  json rows = json::array();
};

CommandResult answer_of(const Figures& f) {
  const json answer = {{"count", f.count},           {"billed", f.billed},         {"received", f.received},
                       {"commission", f.commission}, {"deferred", f.deferred},     {"rows", f.rows}};
  return CommandResult::json_text(dump_json(answer));
}

/* The statement of every line of the period, worked out from the rows. */
std::variant<Figures, std::string> from_rows(sqlite3* db, const StatementQuery& q) {
  // ?1 the barber, where a statement names him; ?2 and ?3 the period.
  const auto bind_period = [&](Statement& st) {
    return st.bind_text(1, q.barber_id) == SQLITE_OK && st.bind_text(2, q.from) == SQLITE_OK &&
           st.bind_text(3, q.to) == SQLITE_OK;
  };

  Statement lines(db, std::string("SELECT line.id, visit.id, visit.date, visit.customer_id, visit.paid_amount_syp, "
                                  "visit.final_amount, line.price_at_time, line.commission_amount, line.service_id, "
                                  "line.commission_rate FROM appointment_services AS line "
                                  "JOIN appointments AS visit ON visit.id = line.appointment_id "
                                  "WHERE line.barber_id = ?1 AND ") + kVisitsOfPeriod +
                          " ORDER BY visit.date, line.rowid");
  if (!lines.prepared() || !bind_period(lines)) return lines.error();
  std::vector<BarberLine> found;
  std::vector<Shown> shown;
  int rc;
  while ((rc = lines.step()) == SQLITE_ROW) {
    sqlite3_stmt* st = lines.get();
    BarberLine& line = found.emplace_back();
    line.group = Statement::column_text(st, 1);
    read_line_amounts(st, 4, line);
    shown.push_back({text_or_null(st, 0), Statement::column_text(st, 2), text_or_null(st, 3), text_or_null(st, 8),
                     number_of(st, 9)});
  }
  if (rc != SQLITE_DONE) return lines.error();
  std::unordered_set<std::string> visits;
  for (const BarberLine& line : found) visits.insert(line.group);

  // The debts of the period's completed visits, each visit's in rowid order. The period is mostly a window's
  // few days (the kept figures answer the long ones): CROSS JOIN keeps its visits the outer loop, by the
  // status and date index, each visit's debts then found by theirs, rather than every debt read.
  Statement debts(db, std::string("SELECT debt.appointment_id, debt.barber_shares, debt.amount_syp, debt.paid_amount, "
                                  "debt.exchange_rate FROM appointments AS visit "
                                  "CROSS JOIN debts AS debt ON debt.appointment_id = visit.id WHERE ") +
                          kVisitsOfPeriod + " ORDER BY debt.rowid");
  if (!debts.prepared() || !bind_period(debts)) return debts.error();
  std::unordered_map<std::string, std::vector<DebtShare>> shares;
  while ((rc = debts.step()) == SQLITE_ROW) {
    const std::string visit = Statement::column_text(debts.get(), 0);
    if (!visits.count(visit)) continue;
    if (auto share = debt_share(debts.get(), 1, q.barber_id)) shares[visit].push_back(*share);
  }
  if (rc != SQLITE_DONE) return debts.error();
  figure_lines(found, shares);

  const std::size_t first = std::min<std::size_t>(found.size(), static_cast<std::size_t>(q.offset));
  const std::size_t last = q.limit ? std::min<std::size_t>(found.size(), first + static_cast<std::size_t>(*q.limit)) : found.size();
  Figures f;
  f.count = static_cast<std::int64_t>(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    const BarberLine& line = found[i];
    f.billed += line.price;
    f.received += line.received;
    f.commission += line.commission;
    f.deferred += line.deferred;
    if (i < first || i >= last) continue;
    f.rows.push_back({{"id", shown[i].id},
                    {"date", shown[i].date},
                    {"customer_id", shown[i].customer_id},
                    {"service_id", shown[i].service_id},
                    {"billed", line.price},
                    {"received", line.received},
                    {"commission_rate", shown[i].rate},
                    {"commission", line.commission},
                    {"deferred", line.deferred},
                    {"recovered", line.recovered}});
  }
  return f;
}

}  // namespace

CommandResult barber_statement_from_rows(sqlite3* db, const json& query) {
  auto read = read_query(query);
  if (auto* err = std::get_if<std::string>(&read)) return CommandResult::failure(*err);
  auto figures = from_rows(db, std::get<StatementQuery>(read));
  if (auto* err = std::get_if<std::string>(&figures)) return CommandResult::failure(*err);
  return answer_of(std::get<Figures>(figures));
}

namespace {

CommandResult statement(sqlite3* db, const json& query) {
  auto read = read_query(query);
  if (auto* err = std::get_if<std::string>(&read)) return CommandResult::failure(*err);
  const StatementQuery& q = std::get<StatementQuery>(read);
  auto kept = kept_barber_statement(db, q.barber_id, q.from, q.to, q.offset, q.limit);
  if (auto* err = std::get_if<std::string>(&kept)) return CommandResult::failure(*err);
  const auto& totals = std::get<std::optional<KeptStatement>>(kept);
  if (!totals) return barber_statement_from_rows(db, query);
  Figures f{totals->count, totals->billed, totals->received, totals->commission, totals->deferred, json::array()};
  if (totals->window) {
    // The window's days alone, its offset counted from the first of them.
    auto window = from_rows(db, {q.barber_id, totals->first_day, totals->last_day, q.offset - totals->before, q.limit});
    if (auto* err = std::get_if<std::string>(&window)) return CommandResult::failure(*err);
    f.rows = std::move(std::get<Figures>(window).rows);
  }
  return answer_of(f);
}

CommandResult run_barber_statement(ArgReader& a) {
  DbState* db = a.db();
  const std::string* query = a.text("query");
  if (a.failed()) return CommandResult::failure(a.failure());
  Parsed<json> parsed = parse_object(*query);
  if (auto* e = std::get_if<std::string>(&parsed)) return CommandResult::failure(*e);
  // His statement over most of the history right after start-up waits for the build ahead of its entries.
  return read_after_builds_ahead(
      *db, [&](sqlite3* d) { return statement(d, std::get<json>(parsed)); },
      [](const CommandResult& r) { return !r.ok() && r.error() == kBuildAheadPending; });
}

}  // namespace

void add_barber_statement_commands(CommandTable& t) {
  t.emplace("barber_statement", CommandEntry{CommandMode::sync, run_barber_statement});
}

}  // namespace kavelo
