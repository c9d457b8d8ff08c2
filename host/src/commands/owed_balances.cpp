/*
** owed_balances: what the customers owe the salon (debts) or the salon owes
** (payables), over every record of every period: the pounds recorded, the
** pounds paid and the pounds still open at each record's own rate, and what
** stays open in each other currency. Grouped by a party column, the groups
** come ranked by their open pounds with a window of them, so that a
** statement over twenty years crosses the bridge as its figures and the
** rows on screen.
**
**   owed_balances {collection: "debts" | "payables",
**                  query: {group_by?: column, known_in?: collection, offset?, limit?}}
**     -> {"count": n, "groups": [{"group": {column: value}, "count": n, "total_syp": x,
**         "paid_syp": x, "open_syp": x, "foreign": [{"currency": c, "amount": x}, ..]}, ..]}
**
** Without group_by there is exactly one group, {} also when there is no
** record. With it, known_in keeps only the records whose party is the id of
** a row of that collection (a debt's customer still stored), and the groups
** come by open pounds, largest first, equal ones in the order of their first
** record; count is how many there are in all, the window offset..limit of them.
**
** Per record, as the interface's rules read it: the rate is exchange_rate,
** 1 when it is no number or 0; the amount in its own currency is amount, or
** amount_syp when amount is null; paid pounds = round(paid_amount x rate);
** an open record (status "open") still owes round((amount - paid_amount) x
** rate) pounds and, when its currency (a text; "SYP" otherwise) is not the
** pound and something is left, amount - paid_amount in that currency.
**
** Invariants:
** - The collections pass check_collection; a column is one of the table's
**   own, quoted; nothing else of the query reaches the SQL.
** - Every figure is what the interface's rules give over all the records,
**   to the last bit: a cell that is no finite number counts as 0, halves
**   round up like Math.round, and each total adds its records' figures in
**   rowid order, one IEEE double addition each from 0. The currencies of a
**   group come by their sum, largest first, equal ones in the order met.
*/
#include "commands/owed_balances.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/collection_values.hpp"
#include "commands/json_input.hpp"
#include "commands/query_terms.hpp"
#include "commands/row_numbers.hpp"
#include "lib/json_text.hpp"

namespace kavelo {

using nlohmann::json;

namespace {

struct Balance {
  std::string group;  // the group object as written
  std::int64_t count = 0;
  double total_syp = 0, paid_syp = 0, open_syp = 0;
  std::vector<std::pair<std::string, double>> foreign;  // in the order met

  void add_foreign(const std::string& currency, double amount) {
    auto it = std::find_if(foreign.begin(), foreign.end(), [&](const auto& f) { return f.first == currency; });
    if (it == foreign.end()) foreign.emplace_back(currency, amount);
    else it->second += amount;
  }
};

// The columns read, in this order; the party column, when grouped, comes last.
constexpr const char* kColumns = "amount_syp, amount, paid_amount, exchange_rate, status, currency";
enum { kAmountSyp, kAmount, kPaid, kRate, kStatus, kCurrency, kParty };

void add_record(sqlite3_stmt* st, Balance& b) {
  const double rate_cell = number_of(st, kRate);
  const double rate = rate_cell == 0 ? 1 : rate_cell;
  const double amount_syp = number_of(st, kAmountSyp);
  const double own = sqlite3_column_type(st, kAmount) == SQLITE_NULL ? amount_syp : number_of(st, kAmount);
  const double paid = number_of(st, kPaid);
  ++b.count;
  b.total_syp += amount_syp;
  b.paid_syp += round_half_up(paid * rate);
  if (sqlite3_column_type(st, kStatus) != SQLITE_TEXT || Statement::column_text(st, kStatus) != "open") return;
  const double unpaid = own - paid;
  b.open_syp += round_half_up(unpaid * rate);
  const std::string currency =
      sqlite3_column_type(st, kCurrency) == SQLITE_TEXT ? Statement::column_text(st, kCurrency) : std::string("SYP");
  if (currency != "SYP" && unpaid > 0) b.add_foreign(currency, unpaid);
}

void write_balance(std::string& out, Balance& b) {
  std::stable_sort(b.foreign.begin(), b.foreign.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
  out += "{\"count\":" + std::to_string(b.count) + ",\"foreign\":[";
  for (std::size_t i = 0; i < b.foreign.size(); ++i) {
    if (i) out += ',';
    out += "{\"amount\":";
    write_number(out, b.foreign[i].second);
    out += ",\"currency\":" + dump_json(b.foreign[i].first) + "}";
  }
  out += "],\"group\":" + b.group + ",\"open_syp\":";
  write_number(out, b.open_syp);
  out += ",\"paid_syp\":";
  write_number(out, b.paid_syp);
  out += ",\"total_syp\":";
  write_number(out, b.total_syp);
  out += '}';
}

/* The party column, checked against the table's own. */
Refusal party_of(const json& query, sqlite3* db, const std::string& collection, std::optional<std::string>& out) {
  const json* name = member(query, "group_by");
  if (!name) return std::nullopt;
  if (!name->is_string()) return std::string("Expected a column name in group_by");
  Table table{collection, {}};
  if (auto r = read_columns(db, table)) return r;
  if (!table.columns.count(name->get<std::string>())) return "No such column in " + collection + ": " + name->get<std::string>();
  out = name->get<std::string>();
  return std::nullopt;
}

/* The collection whose ids a party must name, when the query asks for one. */
Refusal known_of(const json& query, sqlite3* db, bool grouped, std::optional<std::string>& out) {
  const json* name = member(query, "known_in");
  if (!name) return std::nullopt;
  if (!grouped) return std::string("known_in needs group_by");
  if (!name->is_string()) return std::string("Expected a collection name in known_in");
  if (auto refused = check_collection(name->get<std::string>())) return refused->error();
  Table table{name->get<std::string>(), {}};
  if (auto r = read_columns(db, table)) return r;
  if (!table.columns.count("id")) return "No such column in " + table.name + ": id";
  out = table.name;
  return std::nullopt;
}

CommandResult balances(sqlite3* db, const std::string& collection, const json& query) {
  if (auto r = only_keys(query, {"group_by", "known_in", "limit", "offset"}, "query")) return CommandResult::failure(*r);
  std::optional<std::string> party, known;
  if (auto r = party_of(query, db, collection, party)) return CommandResult::failure(*r);
  if (auto r = known_of(query, db, party.has_value(), known)) return CommandResult::failure(*r);
  std::optional<std::int64_t> limit, offset;
  if (auto r = count_of(query, "limit", kMaxLimit, limit)) return CommandResult::failure(*r);
  if (auto r = count_of(query, "offset", static_cast<std::uint64_t>(INT64_MAX), offset)) return CommandResult::failure(*r);

  std::string sql = std::string("SELECT ") + kColumns;
  if (party) sql += ", " + quoted_identifier(*party);
  sql += " FROM " + collection;
  if (known) sql += " WHERE " + quoted_identifier(*party) + " IN (SELECT id FROM " + quoted_identifier(*known) + ")";
  sql += " ORDER BY rowid";
  Statement st(db, sql);
  if (!st.prepared()) return CommandResult::failure(st.error());
  GroupsByValues<Balance> groups(st.get(), kParty, party.has_value(), [](std::string values) {
    Balance b;
    b.group = std::move(values);
    return b;
  });
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) add_record(st.get(), groups.of_row());
  if (rc != SQLITE_DONE) return CommandResult::failure(st.error());

  std::vector<Balance> found = groups.release();
  if (party)
    std::stable_sort(found.begin(), found.end(), [](const Balance& a, const Balance& b) { return a.open_syp > b.open_syp; });
  const std::size_t first = std::min<std::size_t>(found.size(), static_cast<std::size_t>(offset.value_or(0)));
  const std::size_t last = limit ? std::min<std::size_t>(found.size(), first + static_cast<std::size_t>(*limit)) : found.size();
  std::string out = "{\"count\":" + std::to_string(found.size()) + ",\"groups\":[";
  for (std::size_t i = first; i < last; ++i) {
    if (i > first) out += ',';
    write_balance(out, found[i]);
  }
  out += "]}";
  return CommandResult::json_text(std::move(out));
}

CommandResult run_owed_balances(ArgReader& a) {
  DbState* db = a.db();
  const std::string* collection = a.text("collection");
  const std::string* query = a.text("query");
  if (a.failed()) return CommandResult::failure(a.failure());
  if (*collection != "debts" && *collection != "payables")
    return CommandResult::failure("Expected debts or payables: " + *collection);
  auto g = db->lock();
  Parsed<json> parsed = parse_object(*query);
  if (auto* e = std::get_if<std::string>(&parsed)) return CommandResult::failure(*e);
  return balances(g.db(), *collection, std::get<json>(parsed));
}

}  // namespace

void add_owed_balance_commands(CommandTable& t) {
  t.emplace("owed_balances", CommandEntry{CommandMode::sync, run_owed_balances});
}

}  // namespace kavelo
