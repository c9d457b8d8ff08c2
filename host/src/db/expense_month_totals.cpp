/*
 * Answers how many expenses lie within some date bounds and what they add up to, in all or by
 * category, from a temp table with one entry per month and category. Triggers on main.expenses
 * keep the entries current once the table is built, either by a read that covers enough rows or
 * ahead of time in stretches. A read adds the entries of months wholly inside the bounds, then the
 * single rows of the months at their edges, into one Found. Where the entries cannot give an exact
 * answer it returns an empty optional, and the caller has to get the totals another way.
 */
#include "db/expense_month_totals.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "commands/collection_values.hpp"
#include "db/kept_stretches.hpp"
#include "db/statement.hpp"
#include "db/transaction.hpp"
#include "lib/db_state.hpp"

namespace kavelo {

namespace {

/* Expenses gathered under one hold of the build: a few milliseconds, which
** the commands at start-up, between which the holds come, do not feel. */
constexpr std::int64_t kExpensesAtOnce = 1'000;

const char* const kTriggers[] = {"expense_month_totals_insert", "expense_month_totals_update",
                                 "expense_month_totals_delete"};
const char* const kTables[] = {"expense_month_totals"};
// The presence check, the build and the drop are all given this list, so its names must match what
// columns_sql and triggers_sql create.
const KeptObjects kObjects{kTables, kTriggers};

/* Where a build in stretches gathers the entries until its last hold. */
constexpr const char* kGathered = "expense_month_gathered";

// The kept table and the gathering table share this layout, and the last step of a build in
// stretches copies one into the other by column position. The month and category_id have no
// declared type, so their values keep the type they come with. The key is quote(category_id)
// because UNIQUE treats nulls as different from each other: quote() turns null into the text NULL,
// so rows without a category share one entry, and the number 1 stays apart from the text '1'.
std::string columns_sql(const std::string& table, const char* create = "CREATE TEMP TABLE ") {
  return create + table +
         " (month NOT NULL, category_key TEXT NOT NULL, category_id, row_count INTEGER NOT NULL,"
         " amount INTEGER NOT NULL, magnitude INTEGER NOT NULL, odd INTEGER NOT NULL, first_row INTEGER,"
         " UNIQUE (month, category_key));";
}

/* A first row of none stays none: SQL's min() of several values is null when one is. */
const char* const kAddUp =
    " ON CONFLICT (month, category_key) DO UPDATE SET row_count = row_count + excluded.row_count,"
    " amount = amount + excluded.amount, magnitude = magnitude + excluded.magnitude, odd = odd + excluded.odd,"
    " first_row = min(first_row, excluded.first_row);";

/* The entry of the row named by side, as a WHERE clause. */
std::string entry_of(const std::string& side) {
  // These must be the same expressions count_in stores, or a row would be counted out of another
  // entry than the one it was counted into.
  return " WHERE month = " + month_sql(side + ".date") + " AND category_key = quote(" + side + ".category_id)";
}

std::string count_in(const std::string& side) {
  // A row either opens an entry or is added to the one there. Row 7 with 500 pounds, met by an
  // entry of 2 rows, 300 pounds and first row 4, makes it 3 rows, 800 pounds and still first row
  // 4. A negative amount lowers amount but raises magnitude.
  const std::string whole = whole_sql(side + ".amount_syp");
  return "INSERT INTO expense_month_totals (month, category_key, category_id, row_count, amount, magnitude, odd,"
         " first_row) VALUES (" + month_sql(side + ".date") + ", quote(" + side + ".category_id), " + side +
         ".category_id, 1, " + whole + ", abs(" + whole + "), CASE WHEN " + plain_sql(side + ".amount_syp") +
         " THEN 0 ELSE 1 END, " + side + ".rowid)" + kAddUp;
}

/* Counting a row out of its entry: its first row, were it this one, is looked for again at the next read. */
std::string count_out(const std::string& side) {
  // Takes away exactly what count_in added for the same values. From an entry whose first row is
  // 4, removing row 9 leaves the 4, and removing row 4 leaves null. The DELETE comes last, so it
  // sees the lowered row_count and clears an entry that has just lost its last row.
  const std::string whole = whole_sql(side + ".amount_syp");
  return "UPDATE expense_month_totals SET row_count = row_count - 1, amount = amount - (" + whole +
         "), magnitude = magnitude - abs(" + whole + "), odd = odd - (CASE WHEN " + plain_sql(side + ".amount_syp") +
         " THEN 0 ELSE 1 END), first_row = CASE WHEN first_row = " + side + ".rowid THEN NULL ELSE first_row END" +
         entry_of(side) + "; DELETE FROM expense_month_totals" + entry_of(side) + " AND row_count = 0;";
}

std::string triggers_sql() {
  // An update counts the old row out before the new one in. Changing the pounds of an entry's
  // first row therefore leaves first_row null, as min() with a null stays null; if it was the only
  // row, the entry is deleted and made anew with its rowid. IS NOT compares nulls as values, so
  // setting or clearing a category also fires the trigger.
  return "CREATE TEMP TRIGGER expense_month_totals_insert AFTER INSERT ON main.expenses BEGIN " + count_in("NEW") +
         " END;"
         // Every update that moves the row, its entry or its pounds; a new rowid may leave its entry's first row.
         "CREATE TEMP TRIGGER expense_month_totals_update AFTER UPDATE ON main.expenses WHEN OLD.rowid != NEW.rowid"
         " OR OLD.date IS NOT NEW.date OR OLD.category_id IS NOT NEW.category_id OR OLD.amount_syp IS NOT NEW.amount_syp"
         " BEGIN " + count_out("OLD") + count_in("NEW") +
         " END;"
         "CREATE TEMP TRIGGER expense_month_totals_delete AFTER DELETE ON main.expenses BEGIN " + count_out("OLD") +
         " END;";
}

/* The entries of a stretch of the expenses' rowids (?1, ?2) added into a table. */
std::optional<std::string> gather(sqlite3* db, const std::string& table, const Stretch& stretch) {
  // One month and category can turn up in several stretches: 3 rows from one and 2 from the next
  // meet in the conflict clause and become an entry of 5, with the lower first row.
  const std::string whole = whole_sql("amount_syp");
  Statement st(db, "INSERT INTO " + table +
                       " (month, category_key, category_id, row_count, amount, magnitude, odd, first_row)"
                       " SELECT " + month_sql("date") + ", quote(category_id), category_id, count(*), sum(" + whole +
                       "), sum(abs(" + whole + ")), sum(CASE WHEN " + plain_sql("amount_syp") +
                       " THEN 0 ELSE 1 END), min(rowid) FROM main.expenses WHERE rowid >= ?1 AND rowid < ?2"
                       " GROUP BY 1, 2" + kAddUp);
  if (!st.prepared()) return st.error();
  sqlite3_bind_int64(st.get(), 1, stretch.from);
  sqlite3_bind_int64(st.get(), 2, stretch.to);
  if (st.step() != SQLITE_DONE) return st.error();
  return std::nullopt;
}

std::optional<std::string> build_whole(sqlite3* db) {
  // The table must be there before gather fills it. The triggers fire on writes to main.expenses
  // only, so filling the table does not count rows twice.
  if (auto err = exec_sql(db, columns_sql(kObjects.tables[0]) + triggers_sql())) return err;
  return gather(db, kObjects.tables[0], kEveryRowid);
}

/* Worth building for a read over at least half of the expenses: a shorter
** period reads its rows faster through the index on the date. */
std::variant<bool, std::string> kept_for(sqlite3* db, const DayBounds& bounds) {
  auto present = kept_objects_present(db, kObjects);
  if (auto* err = std::get_if<std::string>(&present)) return *err;
  // Once the table is there it serves short periods too; the half rule only decides whether to
  // build it.
  if (std::get<bool>(present)) return true;
  std::string terms;
  for (std::size_t i = 0; i < bounds.size(); ++i)
    terms += (i ? " AND date " : " WHERE date ") + bounds[i].first + " ?" + std::to_string(i + 1);
  // The highest rowid stands in for the number of expenses, which saves counting them all; deleted
  // rows make it too high. With a highest rowid of 1,000, 500 rows within the bounds lead to a
  // build and 499 do not. An empty table passes as well, 0 against 0.
  Statement st(db, "SELECT (SELECT count(*) FROM main.expenses" + terms +
                       ") * 2 >= coalesce((SELECT max(rowid) FROM main.expenses), 0)");
  if (!st.prepared()) return st.error();
  for (std::size_t i = 0; i < bounds.size(); ++i) st.bind_text(static_cast<int>(i) + 1, bounds[i].second);
  if (st.step() != SQLITE_ROW) return st.error();
  if (!sqlite3_column_int(st.get(), 0)) return false;
  if (auto err = ensure_kept(db, kObjects, build_whole)) return *err;
  return true;
}

// The bounds take parameters 1 up to their number, so any other parameter of the same statement
// must be numbered after them.
bool bind_bounds(Statement& st, const DayBounds& bounds) {
  for (std::size_t i = 0; i < bounds.size(); ++i)
    if (st.bind_text(static_cast<int>(i) + 1, bounds[i].second) != SQLITE_OK) return false;
  return true;
}

/* A group as it is added up. */
struct Adding {
  // The first row starts at the largest integer, so that std::min takes the first real rowid it
  // meets.
  std::int64_t count = 0, amount = 0, first_row = INT64_MAX;
};

struct Found {
  // Keyed by the category as JSON, or by "{}" when all rows form one group. Entries and edge rows
  // of the same category so end up in the same group.
  std::map<std::string, Adding> groups;
  double magnitude = 0;
};

/* The first row of an entry that no longer knows it, among its month's rows. */
std::variant<std::int64_t, std::string> first_row_of(sqlite3* db, const std::string& month, const std::string& category_key) {
  // The row found is not written back: the entry's first row stays null, and is looked for at each
  // read that needs it, until the entry empties or the table is built again.
  auto span = month_span(db, month);
  if (auto* err = std::get_if<std::string>(&span)) return *err;
  const MonthSpan& s = std::get<MonthSpan>(span);
  Statement st(db, "SELECT min(rowid) FROM main.expenses WHERE " + month_sql("date") + " = ?1 AND quote(category_id) = ?2" +
                       span_sql("date", s, 3));
  if (!st.prepared() || st.bind_text(1, month) != SQLITE_OK || st.bind_text(2, category_key) != SQLITE_OK ||
      !bind_span(st.get(), s, 3) || st.step() != SQLITE_ROW)
    return st.error();
  return sqlite3_column_int64(st.get(), 0);
}

/* The entries of the months wholly inside the bounds; false when one holds an odd amount. */
std::variant<bool, std::string> add_kept(sqlite3* db, const DayBounds& bounds, bool by_category, Found& found) {
  Statement st(db, std::string("SELECT row_count, amount, magnitude, odd, first_row, month, category_key") +
                       (by_category ? ", category_id" : "") + " FROM temp.expense_month_totals WHERE " +
                       inside_month_sql("month", bounds, 1));
  if (!st.prepared() || !bind_bounds(st, bounds)) return st.error();
  std::optional<RowWriter> writer;
  // The category_id comes after the seven columns 0 to 6, so the JSON holds it alone.
  if (by_category) writer.emplace(st.get(), 7);
  std::string values = "{}";
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    // Giving up here leaves found partly filled, so the caller must not use it after a false.
    if (sqlite3_column_int64(st.get(), 3) != 0) return false;
    found.magnitude += sqlite3_column_double(st.get(), 2);
    // The assignment empties the text of the row before and passes the same string on to be
    // filled.
    if (writer) writer->row_to_json(values = "");
    Adding& g = found.groups[values];
    g.count += sqlite3_column_int64(st.get(), 0);
    g.amount += sqlite3_column_int64(st.get(), 1);
    std::int64_t first = sqlite3_column_int64(st.get(), 4);
    if (sqlite3_column_type(st.get(), 4) == SQLITE_NULL) {
      auto looked = first_row_of(db, st.text(5), st.text(6));
      if (auto* err = std::get_if<std::string>(&looked)) return *err;
      first = std::get<std::int64_t>(looked);
    }
    g.first_row = std::min(g.first_row, first);
  }
  if (rc != SQLITE_DONE) return st.error();
  return true;
}

/* The rows within the bounds of a month not wholly inside them; false when one is not plain. */
std::variant<bool, std::string> add_edge(sqlite3* db, const DayBounds& bounds, bool by_category, const MonthSpan& span,
                                         Found& found) {
  // With two bounds, ?1 and ?2 are theirs and the span starts at ?3.
  const int after = static_cast<int>(bounds.size()) + 1;
  // The bounds are only checked (+): the index reads the month alone.
  std::string sql = std::string("SELECT rowid, amount_syp") + (by_category ? ", category_id" : "") +
                    " FROM main.expenses WHERE 1";
  for (std::size_t i = 0; i < bounds.size(); ++i)
    sql += " AND +date " + bounds[i].first + " ?" + std::to_string(i + 1);
  // The NOT leaves out a month that add_kept already took as an entry, using the same
  // inside_month_sql test. Without it, such a month's rows would be counted twice.
  sql += span_sql("date", span, after) + " AND NOT (" + inside_month_sql(month_sql("date"), bounds, 1) + ")";
  Statement st(db, sql);
  if (!st.prepared() || !bind_bounds(st, bounds) || !bind_span(st.get(), span, after)) return st.error();
  std::optional<RowWriter> writer;
  if (by_category) writer.emplace(st.get(), 2);
  std::string values = "{}";
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    std::int64_t whole = 0;
    if (!plain_amount(st.get(), 1, whole)) return false;
    if (writer) writer->row_to_json(values = "");
    Adding& g = found.groups[values];
    ++g.count;
    g.amount += whole;
    g.first_row = std::min<std::int64_t>(g.first_row, sqlite3_column_int64(st.get(), 0));
    // The absolute value goes in, so that large amounts of opposite sign cannot cancel out and
    // hide from the exactness check.
    found.magnitude += static_cast<double>(whole < 0 ? -whole : whole);
  }
  if (rc != SQLITE_DONE) return st.error();
  return true;
}

}  // namespace

ExpenseAnswer kept_expense_totals(sqlite3* db, const DayBounds& bounds, bool by_category) {
  // An empty optional means the question is left to the caller, which differs from an error and
  // from an answer without groups.
  const auto unanswered = [] { return ExpenseAnswer(std::optional<std::vector<ExpenseGroup>>()); };
  for (const auto& bound : bounds)
    if (bound.first == "=") return unanswered();  // a day's rows are read faster
  auto kept = kept_for(db, bounds);
  if (auto* err = std::get_if<std::string>(&kept)) return *err;
  if (!std::get<bool>(kept)) return unanswered();
  {
    // A single entry whose month is not text stops the answer, even when the bounds would not
    // reach it.
    Statement st(db, "SELECT 1 FROM temp.expense_month_totals WHERE typeof(month) != 'text' AND row_count != 0 LIMIT 1");
    const int rc = st.prepared() ? st.step() : SQLITE_ERROR;
    if (rc == SQLITE_ROW) return unanswered();
    if (rc != SQLITE_DONE) return st.error();
  }
  Found found;
  // Without categories the answer always has its one group, so a period without expenses gives a
  // count of 0 and an amount of 0 instead of an empty list.
  if (!by_category) found.groups["{}"];
  auto whole = add_kept(db, bounds, by_category, found);
  if (auto* err = std::get_if<std::string>(&whole)) return *err;
  if (!std::get<bool>(whole)) return unanswered();
  std::set<std::string> months;
  // Only a month that a bound falls in can lie partly inside, so these are the only ones read row
  // by row. Without bounds the loop does nothing.
  for (const auto& bound : bounds) {
    auto span = month_span(db, bound.second);
    if (auto* err = std::get_if<std::string>(&span)) return *err;
    const MonthSpan& s = std::get<MonthSpan>(span);
    // Bounds from 5 to 20 March both name March, and its rows must be added once.
    if (!months.insert(s.key).second) continue;
    auto edge = add_edge(db, bounds, by_category, s, found);
    if (auto* err = std::get_if<std::string>(&edge)) return *err;
    if (!std::get<bool>(edge)) return unanswered();
  }
  // Checked over entries and edge rows together. Below the bound the integer sums turn into
  // doubles without rounding.
  if (found.magnitude >= kKeptExactBound) return unanswered();
  std::vector<std::pair<std::int64_t, ExpenseGroup>> ordered;
  for (const auto& [values, g] : found.groups)
    if (g.count > 0 || !by_category) ordered.push_back({g.first_row, {values, g.count, static_cast<double>(g.amount)}});
  // Groups come out in the order a scan by rowid first meets them: a category first seen at row 3
  // stands before one first seen at row 12.
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ExpenseGroup> out;
  for (auto& [first, g] : ordered) out.push_back(std::move(g));
  return std::optional<std::vector<ExpenseGroup>>(std::move(out));
}

std::optional<std::string> prepare_expense_month_totals(DbState& state) {
  auto started = start_stretches(state, kObjects, "expenses", kExpensesAtOnce);
  if (auto* err = std::get_if<std::string>(&started)) return *err;
  const auto& start = std::get<std::optional<StretchStart>>(started);
  if (!start) return std::nullopt;
  const std::string gathered = kGathered;
  // Only the first stretch starts from an empty table. Later ones add to it, and create it again
  // if forget_expense_month_totals dropped it between two holds.
  bool first = true;
  auto done = read_stretches(state, kObjects, start->stretches, [&](sqlite3* db, const Stretch& s) {
    // What an earlier build left goes; what a new epoch dropped meanwhile the last hold tells.
    if (first) {
      if (auto err = exec_sql(db, "DROP TABLE IF EXISTS temp." + gathered + ";" + columns_sql(gathered))) return err;
      first = false;
    } else if (auto err = exec_sql(db, columns_sql(gathered, "CREATE TEMP TABLE IF NOT EXISTS "))) {
      return err;
    }
    return gather(db, gathered, s);
  }, StretchReading::in_holds);
  if (auto* err = std::get_if<std::string>(&done)) return *err;
  if (!std::get<bool>(done)) return std::nullopt;

  // The guard lives to the end of the function, so the check for written rows, the build and the
  // clean-up happen under one hold.
  auto g = state.lock_when_quiet();
  auto written = written_since(g.db(), start->journal, "expenses");
  if (auto* err = std::get_if<std::string>(&written)) return *err;
  const auto& rows = std::get<std::optional<std::vector<std::int64_t>>>(written);
  // The gathered entries are used only when the journal shows that no expense was written since
  // the start. All stretches are added into one table, so a single stale one cannot be taken out
  // again; any written row, or no list of them at all, means one fresh pass over every expense.
  auto err = rows && rows->empty()
                 ? ensure_kept(g.db(), kObjects,
                               [&gathered](sqlite3* db) {
                                 return exec_sql(db, columns_sql(kObjects.tables[0]) + triggers_sql() +
                                                         "INSERT INTO expense_month_totals SELECT * FROM temp." +
                                                         gathered + ";");
                               })
                 : ensure_kept(g.db(), kObjects, build_whole);
  // The gathering table goes whichever way the build went, and an error in dropping it is reported
  // only when the build had none.
  if (auto dropped = exec_sql(g.db(), "DROP TABLE IF EXISTS temp." + gathered); !err) err = dropped;
  return err;
}

std::optional<std::string> forget_expense_month_totals(sqlite3* db) {
  auto err = drop_kept_objects(db, kObjects);
  // Runs even when the first drop failed. As start_epoch calls this, a new epoch also throws away
  // what a build in progress has gathered.
  auto gathered = exec_sql(db, std::string("DROP TABLE IF EXISTS temp.") + kGathered);
  return err ? err : gathered;
}

}  // namespace kavelo
