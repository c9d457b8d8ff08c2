/*
** The parts of a read query that find_rows, sum_rows, sum_visits and the
** statements share: the query argument read and answered under the lock,
** the table's own columns, the statement text with its bound parameters,
** and the where terms, each checked before it becomes SQL.
**
** Invariants: a column reaches the SQL text only as the quoted identifier
** that a ColumnOf gives for a name it found among the table's columns; a
** value reaches it only as a numbered parameter. A refusal names what was
** wrong, and nothing runs.
*/
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/collection_values.hpp"
#include "db/statement.hpp"
#include "lib/dispatcher.hpp"

namespace kavelo {

/* A refusal of the query, or nothing. */
using Refusal = std::optional<std::string>;

constexpr std::size_t kMaxInValues = 1000;
/* The most rows one read of a window answers. */
constexpr std::uint64_t kMaxLimit = 10000;

/* A table a query reads: its name and its columns with their declared types. */
struct Table {
  std::string name;
  std::map<std::string, std::string> columns;
};

/* Fills table.columns from the table itself; "no such table" when it has none. */
Refusal read_columns(sqlite3* db, Table& table);

/* Whether a declared type holds numbers (INTEGER or REAL affinity by name). */
bool is_number_type(const std::string& type);

/* The statement's text and its parameters, ?1 .. ?n in order. */
struct Sql {
  std::string text;
  std::vector<SqlValue> params;

  void bind(SqlValue v) {
    params.push_back(std::move(v));
    text += "?" + std::to_string(params.size());
  }
};

/* A column a query names: the name for messages, the SQL that reads it. */
struct Column {
  std::string name;
  std::string sql;
};

/* Reads a column name out of a query (`where` says which part, for the
** message): the column, or why it is none. */
using ColumnOf = std::function<Refusal(const nlohmann::json* name, const char* where, Column& out)>;

const nlohmann::json* member(const nlohmann::json& object, const char* key);

Refusal only_keys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed, const std::string& where);

/* The list under key, or an empty list when the key is absent. */
Refusal list_of(const nlohmann::json& query, const char* key, const nlohmann::json*& out);

/* A whole number from 0 to max under key, when the key is there. */
Refusal count_of(const nlohmann::json& query, const char* key, std::uint64_t max, std::optional<std::int64_t>& out);

/* A command whose one argument is a query object: parsed, then answered under the database lock. */
CommandResult run_with_query(ArgReader& a, CommandResult (*answer)(sqlite3* db, const nlohmann::json& query));

/* " WHERE term AND term ..." from the query's where list, nothing when it is empty. */
Refusal add_where(const nlohmann::json& query, const ColumnOf& column_of, Sql& sql);

/* The groups of a sum: told apart by the values of the statement's columns
** from `first` on, as the answer writes them, and kept in the order of their
** first row; without grouping, one group also when no row comes. */
template <class Group>
class GroupsByValues {
 public:
  /* A new group, given its values as written. */
  using Fresh = std::function<Group(std::string values)>;

  GroupsByValues(sqlite3_stmt* st, int first, bool grouped, Fresh fresh)
      : st_(st), first_(first), writer_(st, first), grouped_(grouped), fresh_(std::move(fresh)) {
    if (!grouped_) groups_.push_back(fresh_("{}"));
  }

  /* The group of the statement's current row. */
  Group& of_row() {
    if (!grouped_) return groups_.front();
    // Most rows repeat cells seen before: found by their bytes, their values are written once.
    cells_.clear();
    for (int c = first_, n = sqlite3_column_count(st_); c < n; ++c) append_key(cells_, st_, c);
    if (auto seen = by_cells_.find(cells_); seen != by_cells_.end()) return groups_[seen->second];
    std::string values;
    writer_.row_to_json(values);
    auto [it, is_new] = found_.try_emplace(values, groups_.size());
    if (is_new) groups_.push_back(fresh_(std::move(values)));
    by_cells_.emplace(cells_, it->second);
    return groups_[it->second];
  }

  const std::vector<Group>& all() const { return groups_; }
  /* The groups, taken out: the grouping is over. */
  std::vector<Group> release() { return std::move(groups_); }

 private:
  sqlite3_stmt* st_;
  int first_;
  RowWriter writer_;
  bool grouped_;
  Fresh fresh_;
  std::vector<Group> groups_;
  std::unordered_map<std::string, std::size_t> found_;     // by the values as written
  std::unordered_map<std::string, std::size_t> by_cells_;  // by the cells' bytes (append_key)
  std::string cells_;
};

/* A total as the rows write numbers (so that a whole 250 reads 250.0); null when not finite. */
void write_number(std::string& out, double d);

}  // namespace kavelo
