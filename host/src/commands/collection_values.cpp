/*
** Value mapping and SQL fragments of the collection commands.
**
** JSON to SQL: null is NULL, a boolean 1 or 0, a whole number that fits a
** signed 64-bit integer an INTEGER, every other number a REAL, a string
** TEXT, an array or object its compact JSON text (keys ascending). SQL to
** JSON: a non-finite REAL becomes null and a BLOB lower-case hex digits.
** Rows are written as text directly, since a listing of a whole table is
** the commands' hottest path.
** The column's affinity then decides how a value is stored, so 250 written
** to a REAL column reads back as 250.0.
*/
#include "commands/collection_values.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "lib/json_text.hpp"
#include "lib/utf8.hpp"

namespace kavelo {

using nlohmann::json;

std::optional<CommandResult> check_collection(const std::string& name) {
  if (std::find(ALLOWED_COLLECTIONS.begin(), ALLOWED_COLLECTIONS.end(), name) !=
      ALLOWED_COLLECTIONS.end())
    return std::nullopt;
  return CommandResult::failure("Collection not allowed: " + name);
}

SqlValue json_to_sql(const json& v) {
  switch (v.type()) {
    case json::value_t::boolean: return std::int64_t{v.get<bool>() ? 1 : 0};
    case json::value_t::number_integer: return v.get<std::int64_t>();
    case json::value_t::number_unsigned: {
      auto u = v.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return static_cast<std::int64_t>(u);
      return static_cast<double>(u);
    }
    case json::value_t::number_float: return v.get<double>();
    case json::value_t::string: return v.get<std::string>();
    case json::value_t::array:
    case json::value_t::object: return dump_json(v);
    default: return nullptr;
  }
}

RowWriter::RowWriter(sqlite3_stmt* st, int first) : st_(st) {
  std::vector<std::pair<std::string, int>> columns;
  int n = sqlite3_column_count(st);
  for (int i = first; i < n; ++i) columns.emplace_back(sqlite3_column_name(st, i), i);
  std::stable_sort(columns.begin(), columns.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t k = 0; k < columns.size(); ++k) {
    // A repeated name keeps the value of its last column, as in a JSON object.
    if (k + 1 < columns.size() && columns[k + 1].first == columns[k].first) continue;
    keys_.emplace_back(dump_json(columns[k].first) + ":", columns[k].second);
  }
}

void append_key(std::string& key, sqlite3_value* cell) {
  const int type = sqlite3_value_type(cell);
  key += static_cast<char>('0' + type);
  // A number by its own bytes: no text to make, and no two doubles that one text rounds to.
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    char bytes[8];
    if (type == SQLITE_INTEGER) {
      const sqlite3_int64 i = sqlite3_value_int64(cell);
      std::memcpy(bytes, &i, sizeof bytes);
    } else {
      const double d = sqlite3_value_double(cell);
      std::memcpy(bytes, &d, sizeof bytes);
    }
    key.append(bytes, sizeof bytes);
    return;
  }
  if (type == SQLITE_NULL) return;
  const void* p = type == SQLITE_BLOB ? sqlite3_value_blob(cell) : sqlite3_value_text(cell);
  const auto n = static_cast<std::uint32_t>(sqlite3_value_bytes(cell));
  key.append(reinterpret_cast<const char*>(&n), sizeof n);
  if (p) key.append(static_cast<const char*>(p), n);
}

void RowWriter::keys_to_json(std::string& out) const {
  out += '[';
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    if (k) out += ',';
    out.append(keys_[k].first, 0, keys_[k].first.size() - 1);  // without the colon
  }
  out += ']';
}

void RowWriter::values_to_json(std::string& out) const {
  out += '[';
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    if (k) out += ',';
    sql_to_json(out, keys_[k].second);
  }
  out += ']';
}

void RowWriter::row_to_json(std::string& out) const {
  out += '{';
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    if (k) out += ',';
    out += keys_[k].first;
    sql_to_json(out, keys_[k].second);
  }
  out += '}';
}

namespace {

/* True when the text can go between quotation marks as it is. */
bool plain_text(std::string_view s) {
  bool ascii = true;
  for (unsigned char c : s) {
    if (c < 0x20 || c == '"' || c == '\\') return false;
    ascii = ascii && c < 0x80;
  }
  return ascii || is_valid_utf8(s);
}

}  // namespace

void RowWriter::sql_to_json(std::string& out, int column) const {
  char buf[64];
  switch (sqlite3_column_type(st_, column)) {
    case SQLITE_INTEGER:
      out.append(buf, std::to_chars(buf, buf + sizeof buf, sqlite3_column_int64(st_, column)).ptr);
      return;
    case SQLITE_FLOAT: {
      double d = sqlite3_column_double(st_, column);
      // The JSON library's own shortest form, so that 250 reads 250.0.
      if (std::isfinite(d)) out.append(buf, nlohmann::detail::to_chars(buf, buf + sizeof buf, d));
      else out += "null";
      return;
    }
    case SQLITE_TEXT: {
      std::string_view text(reinterpret_cast<const char*>(sqlite3_column_text(st_, column)),
                            static_cast<std::size_t>(sqlite3_column_bytes(st_, column)));
      if (plain_text(text)) {
        out += '"';
        out += text;
        out += '"';
      } else {
        out += dump_json(std::string(text));
      }
      return;
    }
    case SQLITE_BLOB: {
      static constexpr char digits[] = "0123456789abcdef";
      const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st_, column));
      int n = sqlite3_column_bytes(st_, column);
      out += '"';
      for (int i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
      }
      out += '"';
      return;
    }
    default: out += "null";
  }
}

CommandResult read_rows(Statement& st, ListReserve* reserve) {
  RowWriter writer(st.get());
  std::string rows = "[";
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    if (rows.size() > 1) rows += ',';
    writer.row_to_json(rows);
    if (reserve) reserve->row_written(rows, 0);
  }
  if (rc != SQLITE_DONE) return CommandResult::failure(st.error());
  rows += ']';
  return CommandResult::json_text(std::move(rows));
}

ListReserve::ListReserve(sqlite3* db, const std::string& table) {
  Statement st(db, "SELECT count(*) FROM main." + table);
  if (st.prepared() && st.step() == SQLITE_ROW) expected_ = sqlite3_column_int64(st.get(), 0);
}

void ListReserve::row_written(std::string& out, std::size_t start) {
  constexpr std::int64_t kSample = 64;
  if (++written_ != kSample || expected_ <= kSample) return;
  const double per_row = static_cast<double>(out.size() - start) / kSample;
  out.reserve(out.size() + static_cast<std::size_t>(per_row * 1.1 * static_cast<double>(expected_ - kSample)));
}

std::string quoted_identifier(std::string_view key) {
  std::string q = "\"";
  for (char c : key) {
    if (c == '"') q += '"';
    q += c;
  }
  q += '"';
  return q;
}

std::string sql_columns(const json& object) {
  std::string out;
  for (const auto& [key, value] : object.items()) {
    if (!out.empty()) out += ", ";
    out += quoted_identifier(key);
  }
  return out;
}

std::string sql_placeholders(std::size_t n) {
  std::string out;
  for (std::size_t i = 1; i <= n; ++i) {
    if (i > 1) out += ", ";
    out += "?" + std::to_string(i);
  }
  return out;
}

std::string sql_assignments(const json& object, std::string_view separator) {
  std::string out;
  std::size_t i = 0;
  for (const auto& [key, value] : object.items()) {
    if (i++) out += separator;
    out += quoted_identifier(key) + " = ?" + std::to_string(i);
  }
  return out;
}

std::vector<SqlValue> row_params(const json& object) {
  std::vector<SqlValue> params;
  params.reserve(object.size());
  for (const auto& [key, value] : object.items()) params.push_back(json_to_sql(value));
  return params;
}

bool bind_params(Statement& st, const std::vector<SqlValue>& params) {
  for (std::size_t i = 0; i < params.size(); ++i)
    if (st.bind(static_cast<int>(i + 1), params[i]) != SQLITE_OK) return false;
  return true;
}

}  // namespace kavelo
