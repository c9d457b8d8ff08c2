/*
** JSON arguments of the collection commands.
**
** Syntax faults come from the JSON reader itself. A well-formed text of
** the wrong shape (no array, or an element that is no string) is reported
** in the same form, at the line and column where the offending value
** starts; that place is found by walking the text, which the reader has
** already accepted, so the walk never meets malformed input.
*/
#include "commands/json_input.hpp"

#include <cstddef>
#include <optional>

#include "lib/json_depth.hpp"
#include "lib/json_reader.hpp"

namespace kavelo {

using nlohmann::json;

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skip_space(const std::string& t, std::size_t p) {
  while (p < t.size() && is_space(t[p])) ++p;
  return p;
}

/* Past the value that starts at p. */
std::size_t skip_value(const std::string& t, std::size_t p) {
  int depth = 0;
  do {
    char c = t[p];
    if (c == '"') {
      for (++p; t[p] != '"'; ++p)
        if (t[p] == '\\') ++p;
      ++p;
    } else if (c == '[' || c == '{') {
      ++depth;
      ++p;
    } else if (c == ']' || c == '}') {
      --depth;
      ++p;
    } else if (depth > 0) {
      ++p;
    } else {
      while (p < t.size() && !is_space(t[p]) && t[p] != ',' && t[p] != ']' && t[p] != '}') ++p;
    }
  } while (depth > 0);
  return p;
}

/* Where the top-level value starts, or element `index` of the top-level
** array when given. */
std::size_t value_start(const std::string& t, std::optional<std::size_t> index) {
  std::size_t p = skip_space(t, 0);
  if (!index) return p;
  p = skip_space(t, p + 1);
  for (std::size_t k = 0; k < *index; ++k) p = skip_space(t, skip_space(t, skip_value(t, p)) + 1);
  return p;
}

const char* kind_of(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "integer";
    case json::value_t::number_float: return "floating point number";
    case json::value_t::string: return "string";
    case json::value_t::array: return "array";
    default: return "object";
  }
}

std::string wrong_type(const std::string& text, std::optional<std::size_t> index,
                       const json& found, const char* expected) {
  return parse_error_at(text, value_start(text, index),
                        std::string("invalid type: ") + kind_of(found) + ", expected " + expected);
}

}  // namespace

std::optional<std::string> not_an_object(const json& v) {
  if (v.is_object()) return std::nullopt;
  return "Expected JSON object";
}

Parsed<json> parse_object(const std::string& text) {
  Parsed<json> v = read_json(text);
  if (auto* j = std::get_if<json>(&v))
    if (auto fault = not_an_object(*j)) return *fault;
  return v;
}

Parsed<json> parse_array(const std::string& text) {
  Parsed<json> v = read_json(text);
  if (auto* j = std::get_if<json>(&v); j && !j->is_array())
    return wrong_type(text, std::nullopt, *j, "an array");
  return v;
}

Parsed<std::vector<std::string>> parse_string_array(const std::string& text) {
  Parsed<json> v = parse_array(text);
  if (auto* e = std::get_if<std::string>(&v)) return *e;
  std::vector<std::string> out;
  const json& items = std::get<json>(v);
  out.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!items[i].is_string()) return wrong_type(text, i, items[i], "a string");
    out.push_back(items[i].get<std::string>());
  }
  return out;
}

}  // namespace kavelo
