/*
** history_bench: the reads by period and by key on an empty database, on
** five and on twenty busy years, in one run:
**   - a month's visits with their service lines (find_rows; the lines by
**     the visits' ids, at most 1000 to a list);
**   - the newest page of one type of cash rows (find_rows with a limit);
**   - the cash balance up to a day (sum_rows of amount_syp by direction);
**   - the same balance from the day totals (cash_totals), whose floor is
**     still the statement over the rows: the first call on each database,
**     which builds the totals, is timed apart;
**   - every barber's completed lines of a month and of all time, as the
**     barbers' summary reads them (sum_visits over lines by barber), and
**     every customer's completed visits of all time, as the customers'
**     summary reads them; the first all-time reads on each database,
**     which build the visits' kept totals, are timed apart;
**   - one barber's statement of a month and of all time with its first
**     fifty lines (barber_statement), its count and the sums of what his
**     lines billed and earned set beside the floor's; the first all-time
**     statement, which builds the barbers' kept figures, is timed apart;
**   - the period report's reads (sum_visits of the completed visits in all,
**     by walk-in and by who did the work, of their lines' commissions and
**     by service; sum_rows of the expenses in all and by category and of
**     the debts' exchange differences) over the last 365 days and from
**     2000, once the kept totals are prepared as the program prepares
**     them after start-up; the first one from 2000 on each database,
**     without them, is timed apart;
**   - prepare_kept_totals itself on each database, by its parts, and the
**     longest a command asking for the connection meanwhile waits.
** Each against its floor, the same statements through SQLite's C API (rows
** written by the floor's writer and checked byte for byte, totals by SQL's
** total() and checked equal), and against the same read on the empty
** database. Best of several rounds, the two sides alternating.
**
**   bench/history.sh [DIR]
**
** The databases are made into DIR/empty, DIR/five and DIR/twenty
** (kavelo_pro.db in each, as a data folder holds it), their histories
** ending yesterday, and kept for the next run of the same day; twenty busy
** years take well under half a minute to write.
*/
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench_host.hpp"
#include "commands/collections.hpp"
#include "dataset.hpp"
#include "db/barber_kept_totals.hpp"
#include "db/cash_day_totals.hpp"
#include "db/expense_month_totals.hpp"
#include "db/visit_kept_totals.hpp"

using namespace kavelo;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 5;
constexpr const char* kAllFirst = "2000-01-01";
constexpr std::size_t kIdsPerList = 1000;

/* The days the reads ask for, counted back from the histories' last day: the
** last whole month before its month, the day before it, the last day, and
** the first of the last 365 days. */
struct Days {
  std::string month_first, month_last, day, day_after, year_first;
};
Days days_before(std::chrono::sys_days last) {
  using namespace std::chrono;
  const year_month_day day{last};
  const year_month month = day.year() / day.month() - months{1};
  return {bench::iso_date(sys_days{month / 1}), bench::iso_date(sys_days{month / std::chrono::last}),
          bench::iso_date(last - days{1}), bench::iso_date(last), bench::iso_date(last - days{364})};
}
const Days kDays = days_before(bench::yesterday());
const char* const kMonthFirst = kDays.month_first.c_str();
const char* const kMonthLast = kDays.month_last.c_str();
const char* const kDay = kDays.day.c_str();
const char* const kDayAfter = kDays.day_after.c_str();
const char* const kYearFirst = kDays.year_first.c_str();

struct Database {
  const char* name;
  int years;  // 0: empty
};

json term(const char* column, const char* op, json value) { return {{"column", column}, {"op", op}, {"value", value}}; }

/* One prepared statement on the host's connection, its text parameters bound in order. */
std::string floor_read(bench::BenchHost& host, const std::string& sql, const std::vector<std::string>& params) {
  auto g = host.db().lock();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(g.db(), sql.c_str(), -1, &st, nullptr);
  for (std::size_t i = 0; i < params.size(); ++i)
    sqlite3_bind_text(st, static_cast<int>(i + 1), params[i].data(), static_cast<int>(params[i].size()), SQLITE_STATIC);
  std::string rows = bench::floor_rows(st);
  sqlite3_finalize(st);
  return rows;
}

std::vector<std::string> ids_of(const std::string& rows) {
  std::vector<std::string> ids;
  for (const json& r : json::parse(rows)) ids.push_back(r["id"]);
  return ids;
}

/* A month's visits and their lines: the rows' texts, joined. */
std::string month_by_command(bench::BenchHost& host) {
  json visits_query = {{"where", {term("date", ">=", kMonthFirst), term("date", "<=", kMonthLast)}},
                       {"order", {{{"column", "date"}}, {{"column", "start_time"}}}}};
  std::string visits = host.call("find_rows", {{"collection", "appointments"}, {"query", visits_query.dump()}});
  std::string out = visits;
  std::vector<std::string> ids = ids_of(visits);
  for (std::size_t at = 0; at < ids.size(); at += kIdsPerList) {
    json some(std::vector<std::string>(ids.begin() + static_cast<std::ptrdiff_t>(at),
                                       ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), at + kIdsPerList))));
    json lines_query = {{"where", {term("appointment_id", "in", some)}}};
    out += host.call("find_rows", {{"collection", "appointment_services"}, {"query", lines_query.dump()}});
  }
  return out;
}

std::string month_by_floor(bench::BenchHost& host) {
  std::string visits = floor_read(host,
                                  "SELECT * FROM appointments WHERE date >= ?1 AND date <= ?2 "
                                  "ORDER BY date, start_time, rowid",
                                  {kMonthFirst, kMonthLast});
  std::string out = visits;
  std::vector<std::string> ids = ids_of(visits);
  for (std::size_t at = 0; at < ids.size(); at += kIdsPerList) {
    std::vector<std::string> some(ids.begin() + static_cast<std::ptrdiff_t>(at),
                                  ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), at + kIdsPerList)));
    std::string marks;
    for (std::size_t i = 1; i <= some.size(); ++i) marks += (i > 1 ? ", ?" : "?") + std::to_string(i);
    out += floor_read(host, "SELECT * FROM appointment_services WHERE appointment_id IN (" + marks + ") ORDER BY rowid",
                      some);
  }
  return out;
}

std::string page_by_command(bench::BenchHost& host) {
  json query = {{"where", {term("type", "=", "expense")}},
                {"order", {{{"column", "date"}, {"descending", true}}, {{"column", "created_at"}, {"descending", true}}}},
                {"limit", 50}};
  return host.call("find_rows", {{"collection", "cash_transactions"}, {"query", query.dump()}});
}

std::string page_by_floor(bench::BenchHost& host) {
  return floor_read(host,
                    "SELECT * FROM cash_transactions WHERE type = ?1 "
                    "ORDER BY date DESC, created_at DESC, rowid LIMIT 50",
                    {"expense"});
}

std::string exact(double d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}

/* The balance up to the day: pounds in minus pounds out. */
std::string balance_by_command(bench::BenchHost& host) {
  json query = {{"where", {term("date", "<=", kDay)}}, {"group_by", {"direction"}}, {"sums", {"amount_syp"}}};
  double balance = 0;
  for (const json& g : json::parse(host.call("sum_rows", {{"collection", "cash_transactions"}, {"query", query.dump()}})))
    balance += (g["group"]["direction"] == "in" ? 1 : -1) * g["sums"]["amount_syp"].get<double>();
  return exact(balance);
}

/* The same from the day totals: the rows dated before the next day. */
std::string totals_by_command(bench::BenchHost& host) {
  return exact(json::parse(host.call("cash_totals", {{"before", kDayAfter}}))["balance"].get<double>());
}

std::string balance_by_floor(bench::BenchHost& host) {
  auto g = host.db().lock();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(g.db(),
                     "SELECT direction, total(amount_syp) FROM cash_transactions WHERE date <= ?1 GROUP BY direction",
                     -1, &st, nullptr);
  sqlite3_bind_text(st, 1, kDay, -1, SQLITE_STATIC);
  double balance = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string direction = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    balance += (direction == "in" ? 1 : -1) * sqlite3_column_double(st, 1);
  }
  sqlite3_finalize(st);
  return exact(balance);
}

/* The lines sorted, one a line: answers compared whatever their groups' order. */
std::string sorted_lines(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

/* Every barber's completed lines of a period, as the barbers' summary reads
** them: "barber count prices commissions dates" a line, by barber. */
std::string pay_by_command(bench::BenchHost& host, const char* from, const char* to) {
  json query = {{"of", "lines"},
                {"where", {term("visit.date", ">=", from), term("visit.date", "<=", to), term("visit.date", "!=", ""),
                           term("visit.status", "=", "completed")}},
                {"group_by", {"line.barber_id"}},
                {"sums", {"line.price_at_time", "line.commission_amount"}},
                {"distinct", {"visit.date"}}};
  std::vector<std::string> lines;
  for (const json& g : json::parse(host.call("sum_visits", {{"query", query.dump()}})))
    lines.push_back(g["group"]["line.barber_id"].dump() + " " + std::to_string(g["count"].get<long>()) + " " +
                    exact(g["sums"][0].get<double>()) + " " + exact(g["sums"][1].get<double>()) + " " + std::to_string(g["distinct"][0].get<long>()));
  return sorted_lines(std::move(lines));
}

std::string pay_by_floor(bench::BenchHost& host, const char* from, const char* to) {
  auto g = host.db().lock();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(g.db(),
                     "SELECT json_quote(line.barber_id), count(*), total(line.price_at_time), "
                     "total(line.commission_amount), count(DISTINCT visit.date) "
                     "FROM appointment_services AS line JOIN appointments AS visit ON visit.id = line.appointment_id "
                     "WHERE visit.date >= ?1 AND visit.date <= ?2 AND visit.date != '' AND visit.status = 'completed' "
                     "GROUP BY line.barber_id",
                     -1, &st, nullptr);
  sqlite3_bind_text(st, 1, from, -1, SQLITE_STATIC);
  sqlite3_bind_text(st, 2, to, -1, SQLITE_STATIC);
  std::vector<std::string> lines;
  while (sqlite3_step(st) == SQLITE_ROW)
    lines.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + " " +
                    std::to_string(sqlite3_column_int64(st, 1)) + " " + exact(sqlite3_column_double(st, 2)) + " " +
                    exact(sqlite3_column_double(st, 3)) + " " + std::to_string(sqlite3_column_int64(st, 4)));
  sqlite3_finalize(st);
  return sorted_lines(std::move(lines));
}

std::string month_pay_by_command(bench::BenchHost& host) { return pay_by_command(host, kMonthFirst, kMonthLast); }
std::string month_pay_by_floor(bench::BenchHost& host) { return pay_by_floor(host, kMonthFirst, kMonthLast); }
std::string all_pay_by_command(bench::BenchHost& host) { return pay_by_command(host, kAllFirst, kDay); }
std::string all_pay_by_floor(bench::BenchHost& host) { return pay_by_floor(host, kAllFirst, kDay); }

/* The completed visits of all time (to the last day of the history, as the
** summary's period ends today), as the customers' summary asks for them. */
json all_time_completed() {
  return {term("visit.date", ">=", kAllFirst), term("visit.date", "<=", kDayAfter), term("visit.date", "!=", ""),
          term("visit.status", "=", "completed")};
}

/* Every customer's completed visits of all time and what they brought in:
** "customer count revenue" a line. */
std::string all_visits_by_command(bench::BenchHost& host) {
  json query = {{"of", "visits"},
                {"where", all_time_completed()},
                {"group_by", {"visit.customer_id"}},
                {"sums", json::array({json::array({"visit.paid_amount_syp", "visit.final_amount"})})}};
  std::vector<std::string> lines;
  for (const json& g : json::parse(host.call("sum_visits", {{"query", query.dump()}})))
    lines.push_back(g["group"]["visit.customer_id"].dump() + " " + std::to_string(g["count"].get<long>()) + " " +
                    exact(g["sums"][0].get<double>()));
  return sorted_lines(std::move(lines));
}

std::string all_visits_by_floor(bench::BenchHost& host) {
  auto g = host.db().lock();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(g.db(),
                     "SELECT json_quote(customer_id), count(*), total(CASE WHEN typeof(paid_amount_syp) IN ('integer', 'real')"
                     " THEN paid_amount_syp ELSE final_amount END) FROM appointments"
                     " WHERE date >= ?1 AND date <= ?2 AND date != '' AND status = 'completed' GROUP BY customer_id",
                     -1, &st, nullptr);
  sqlite3_bind_text(st, 1, kAllFirst, -1, SQLITE_STATIC);
  sqlite3_bind_text(st, 2, kDayAfter, -1, SQLITE_STATIC);
  std::vector<std::string> lines;
  while (sqlite3_step(st) == SQLITE_ROW)
    lines.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + " " +
                    std::to_string(sqlite3_column_int64(st, 1)) + " " + exact(sqlite3_column_double(st, 2)));
  sqlite3_finalize(st);
  return sorted_lines(std::move(lines));
}

/* The first fifty customers of the ranking over all time, the walk-in left out. */
std::string ranking_by_command(bench::BenchHost& host) {
  json query = {{"where", all_time_completed()},
                {"except", {"walk_in"}},
                {"limit", 50}};
  const json ranking = json::parse(host.call("rank_customers", {{"query", query.dump()}}));
  std::string out = std::to_string(ranking["count"].get<long>()) + "\n";
  for (const json& g : ranking["ranked"])
    out += g["group"]["visit.customer_id"].dump() + " " + std::to_string(g["count"].get<long>()) + " " +
           exact(g["sums"][0].get<double>()) + "\n";
  return out;
}

std::string ranking_by_floor(bench::BenchHost& host) {
  auto g = host.db().lock();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(g.db(),
                     "WITH totals AS (SELECT customer_id, count(*) AS n, total(CASE WHEN typeof(paid_amount_syp) IN"
                     " ('integer', 'real') THEN paid_amount_syp ELSE final_amount END) AS revenue FROM appointments"
                     " WHERE date >= ?1 AND date <= ?2 AND date != '' AND status = 'completed' GROUP BY customer_id)"
                     " SELECT json_quote(c.id), t.n, t.revenue, count(*) OVER () FROM customers AS c"
                     " JOIN totals AS t ON t.customer_id = c.id WHERE c.id != 'walk_in'"
                     " ORDER BY t.revenue DESC, c.rowid LIMIT 50",
                     -1, &st, nullptr);
  sqlite3_bind_text(st, 1, kAllFirst, -1, SQLITE_STATIC);
  sqlite3_bind_text(st, 2, kDayAfter, -1, SQLITE_STATIC);
  std::string rows, count = "0";
  while (sqlite3_step(st) == SQLITE_ROW) {
    count = std::to_string(sqlite3_column_int64(st, 3));
    rows += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + " " +
            std::to_string(sqlite3_column_int64(st, 1)) + " " + exact(sqlite3_column_double(st, 2)) + "\n";
  }
  sqlite3_finalize(st);
  return count + "\n" + rows;
}

/* One barber's statement of a period: "count billed commission", then the ids of its first fifty lines. */
constexpr const char* kStatementBarber = "b-000000";

std::string statement_text(long count, double billed, double commission, const json& rows) {
  std::string out = std::to_string(count) + " " + exact(billed) + " " + exact(commission) + "\n";
  for (const json& row : rows) out += row["id"].get<std::string>() + "\n";
  return out;
}

std::string statement_by_command(bench::BenchHost& host, const char* from, const char* to) {
  const json query = {{"barber_id", kStatementBarber}, {"from", from}, {"to", to}, {"limit", 50}};
  const json s = json::parse(host.call("barber_statement", {{"query", query.dump()}}));
  return statement_text(s["count"], s["billed"], s["commission"], s["rows"]);
}

std::string statement_by_floor(bench::BenchHost& host, const char* from, const char* to) {
  const std::string lines =
      " FROM appointment_services AS line JOIN appointments AS visit ON visit.id = line.appointment_id"
      " WHERE line.barber_id = ?3 AND visit.status = 'completed' AND visit.date >= ?1 AND visit.date <= ?2"
      " AND visit.date != ''";
  const std::vector<std::string> params = {from, to, kStatementBarber};
  const json totals = json::parse(floor_read(
      host, "SELECT count(*) AS n, total(line.price_at_time) AS billed, total(line.commission_amount) AS commission" + lines,
      params))[0];
  const json first = json::parse(floor_read(host, "SELECT line.id" + lines + " ORDER BY visit.date, line.rowid LIMIT 50", params));
  return statement_text(totals["n"], totals["billed"], totals["commission"], first);
}

std::string month_statement_by_command(bench::BenchHost& host) { return statement_by_command(host, kMonthFirst, kMonthLast); }
std::string month_statement_by_floor(bench::BenchHost& host) { return statement_by_floor(host, kMonthFirst, kMonthLast); }
std::string all_statement_by_command(bench::BenchHost& host) { return statement_by_command(host, kAllFirst, kDay); }
std::string all_statement_by_floor(bench::BenchHost& host) { return statement_by_floor(host, kAllFirst, kDay); }
/* The period report's reads of a period, as the reports page sends them:
** "read group count total" a line, whatever the groups' order. */
std::string report_by_command(bench::BenchHost& host, const char* from, const char* to) {
  const json dated = {term("date", ">=", from), term("date", "<=", to), term("date", "!=", "")};
  const json completed = {term("visit.date", ">=", from), term("visit.date", "<=", to), term("visit.date", "!=", ""),
                          term("visit.status", "=", "completed")};
  const json revenue = json::array({json::array({"visit.paid_amount_syp", "visit.final_amount"})});
  const json worker = json::array({"visit.actual_barber_id", "visit.barber_id"});
  const json visit_reads[] = {
      {{"of", "visits"}, {"where", completed}, {"sums", revenue}},
      {{"of", "visits"}, {"where", completed}, {"group_by", {"visit.is_walk_in"}}, {"sums", revenue}},
      {{"of", "visits"}, {"where", completed}, {"group_by", json::array({worker})}, {"sums", revenue}},
      {{"of", "lines"}, {"where", completed}, {"sums", {"line.commission_amount"}}},
      {{"of", "lines"}, {"where", completed}, {"group_by", {"line.service_id"}}, {"sums", {"line.price_at_time"}}},
  };
  std::vector<std::string> lines;
  for (std::size_t r = 0; r < std::size(visit_reads); ++r)
    for (const json& g : json::parse(host.call("sum_visits", {{"query", visit_reads[r].dump()}})))
      lines.push_back(std::to_string(r) + " " + (g["group"].empty() ? "-" : g["group"].begin()->dump()) + " " +
                      std::to_string(g["count"].get<long>()) + " " + exact(g["sums"][0].get<double>()));
  const std::pair<const char*, json> row_reads[] = {
      {"expenses", {{"where", dated}, {"sums", {"amount_syp"}}}},
      {"expenses", {{"where", dated}, {"group_by", {"category_id"}}, {"sums", {"amount_syp"}}}},
      {"debts", {{"where", dated}, {"sums", {"exchange_diff_syp"}}}},
  };
  for (std::size_t r = 0; r < std::size(row_reads); ++r) {
    const auto& [collection, query] = row_reads[r];
    for (const json& g : json::parse(host.call("sum_rows", {{"collection", collection}, {"query", query.dump()}})))
      lines.push_back(std::to_string(std::size(visit_reads) + r) + " " +
                      (g["group"].empty() ? "-" : g["group"].begin()->dump()) + " " +
                      std::to_string(g["count"].get<long>()) + " " + exact(g["sums"].begin()->get<double>()));
  }
  return sorted_lines(std::move(lines));
}

std::string report_by_floor(bench::BenchHost& host, const char* from, const char* to) {
  const std::string revenue = "total(CASE WHEN typeof(visit.paid_amount_syp) IN ('integer', 'real')"
                              " THEN visit.paid_amount_syp ELSE visit.final_amount END)";
  const std::string visits = " FROM appointments AS visit WHERE visit.date >= ?1 AND visit.date <= ?2"
                             " AND visit.date != '' AND visit.status = 'completed'";
  const std::string lines_of = " FROM appointment_services AS line JOIN appointments AS visit ON visit.id = line.appointment_id"
                               " WHERE visit.date >= ?1 AND visit.date <= ?2 AND visit.date != '' AND visit.status = 'completed'";
  const std::string dated = " WHERE date >= ?1 AND date <= ?2 AND date != ''";
  const std::string reads[] = {
      "SELECT '-', count(*), " + revenue + visits,
      "SELECT json_quote(visit.is_walk_in), count(*), " + revenue + visits + " GROUP BY visit.is_walk_in",
      "SELECT json_quote(coalesce(visit.actual_barber_id, visit.barber_id)), count(*), " + revenue + visits +
          " GROUP BY coalesce(visit.actual_barber_id, visit.barber_id)",
      "SELECT '-', count(*), total(line.commission_amount)" + lines_of,
      "SELECT json_quote(line.service_id), count(*), total(line.price_at_time)" + lines_of + " GROUP BY line.service_id",
      "SELECT '-', count(*), total(amount_syp) FROM expenses" + dated,
      "SELECT json_quote(category_id), count(*), total(amount_syp) FROM expenses" + dated + " GROUP BY category_id",
      "SELECT '-', count(*), total(exchange_diff_syp) FROM debts" + dated,
  };
  auto g = host.db().lock();
  std::vector<std::string> lines;
  for (std::size_t r = 0; r < std::size(reads); ++r) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(g.db(), reads[r].c_str(), -1, &st, nullptr);
    sqlite3_bind_text(st, 1, from, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, to, -1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW)
      lines.push_back(std::to_string(r) + " " + reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) + " " +
                      std::to_string(sqlite3_column_int64(st, 1)) + " " + exact(sqlite3_column_double(st, 2)));
    sqlite3_finalize(st);
  }
  return sorted_lines(std::move(lines));
}

std::string year_report_by_command(bench::BenchHost& host) { return report_by_command(host, kYearFirst, kDayAfter); }
std::string year_report_by_floor(bench::BenchHost& host) { return report_by_floor(host, kYearFirst, kDayAfter); }
std::string all_report_by_command(bench::BenchHost& host) { return report_by_command(host, kAllFirst, kDayAfter); }
std::string all_report_by_floor(bench::BenchHost& host) { return report_by_floor(host, kAllFirst, kDayAfter); }

struct Read {
  const char* name;
  std::string (*command)(bench::BenchHost&);
  std::string (*floor)(bench::BenchHost&);
  bool prepared = false;  // after prepare_kept_totals, as the program reads once started
};

}  // namespace

int main(int argc, char** argv) {
  bench::keep_freed_memory();
  const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::path("build/bench/history-datasets");
  fs::create_directories(dir);
  const Database databases[] = {{"empty", 0}, {"five", 5}, {"twenty", 20}};
  std::vector<fs::path> files;
  for (const Database& d : databases) files.push_back(bench::made_busy_years(dir / d.name, d.years));

  const Read reads[] = {
      {"month visits+lines", month_by_command, month_by_floor},
      {"cash page of a type", page_by_command, page_by_floor},
      {"cash balance to day", balance_by_command, balance_by_floor},
      {"cash totals to day", totals_by_command, balance_by_floor},
      {"month pay by barber", month_pay_by_command, month_pay_by_floor},
      {"all-time pay by barber", all_pay_by_command, all_pay_by_floor},
      {"all-time by customer", all_visits_by_command, all_visits_by_floor},
      {"all-time ranking", ranking_by_command, ranking_by_floor},
      {"month statement", month_statement_by_command, month_statement_by_floor},
      {"all-time statement", all_statement_by_command, all_statement_by_floor},
      {"report last 365 days", year_report_by_command, year_report_by_floor, true},
      {"report from 2000", all_report_by_command, all_report_by_floor, true},
  };
  for (std::size_t k = 0; k < files.size(); ++k) {
    bench::BenchHost host(files[k]);
    std::printf("first cash_totals on %-7s %8.2f ms (builds the day totals)\n", databases[k].name,
                bench::seconds([&] { totals_by_command(host); }) * 1e3);
  }
  for (std::size_t k = 0; k < files.size(); ++k) {
    bench::BenchHost host(files[k]);
    host.call("init_db", json::object());
    std::printf("first all-time reads on %-7s %6.2f ms by barber, %6.2f ms by customer, %6.2f ms one statement"
                " (build the kept totals)\n",
                databases[k].name, bench::seconds([&] { all_pay_by_command(host); }) * 1e3,
                bench::seconds([&] { all_visits_by_command(host); }) * 1e3,
                bench::seconds([&] { all_statement_by_command(host); }) * 1e3);
  }
  for (std::size_t k = 0; k < files.size(); ++k) {
    bench::BenchHost host(files[k]);
    host.call("init_db", json::object());
    std::printf("first report from 2000 on %-7s %6.2f ms (builds the kept totals it reads)\n", databases[k].name,
                bench::seconds([&] { all_report_by_command(host); }) * 1e3);
  }
  for (std::size_t k = 0; k < files.size(); ++k) {
    bench::BenchHost host(files[k]);
    host.call("init_db", json::object());
    // A command that comes meanwhile waits at most for the hold it meets: a prober asks for the lock now and
    // then, each time after the build's holds have had their quiet, as a person's clicks come.
    std::atomic<bool> done = false;
    double longest = 0;
    std::thread prober([&] {
      while (!done) {
        longest = std::max(longest, bench::seconds([&] { auto g = host.db().lock(); }));
        std::this_thread::sleep_for(kavelo::DbState::kQuiet + std::chrono::milliseconds(37));
      }
    });
    // Its parts in its order, each timed.
    double parts[4];
    parts[0] = bench::seconds([&] { prepare_cash_day_totals(host.db()); });
    parts[1] = bench::seconds([&] { prepare_visit_kept_totals(host.db()); });
    parts[2] = bench::seconds([&] { prepare_barber_kept_totals(host.db()); });
    parts[3] = bench::seconds([&] { prepare_expense_month_totals(host.db()); });
    done = true;
    prober.join();
    std::printf("prepare_kept_totals on %-7s %8.2f ms (cash %.0f, visits %.0f, barbers %.0f, expenses %.0f),"
                " longest wait for the lock %6.2f ms\n",
                databases[k].name, (parts[0] + parts[1] + parts[2] + parts[3]) * 1e3, parts[0] * 1e3, parts[1] * 1e3,
                parts[2] * 1e3, parts[3] * 1e3, longest * 1e3);
  }
  std::printf("%-22s %-7s %10s %10s %8s %8s\n", "read", "db", "command ms", "floor ms", "x floor", "x empty");
  for (const Read& read : reads) {
    double empty_ms = 0;
    for (std::size_t k = 0; k < files.size(); ++k) {
      bench::BenchHost host(files[k]);
      // As the program starts on it: a database made by an older build gets the indexes added since.
      host.call("init_db", json::object());
      if (read.prepared && !prepare_kept_totals(host.db()).ok()) return 1;
      if (read.command(host) != read.floor(host)) {
        std::fprintf(stderr, "%s on %s: the command's answer differs from the floor's\n", read.name, databases[k].name);
        return 1;
      }
      bench::Timing t = bench::best_of(kRounds, [&] { read.command(host); }, [&] { read.floor(host); });
      const double command_ms = t.command * 1e3, floor_ms = t.floor * 1e3;
      if (k == 0) empty_ms = command_ms;
      std::printf("%-22s %-7s %10.2f %10.2f %8.2f %8.1f\n", read.name, databases[k].name, command_ms, floor_ms,
                  command_ms / floor_ms, command_ms / empty_ms);
    }
  }
  return 0;
}
