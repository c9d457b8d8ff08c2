/*
** Reading the JSON texts that the collection commands receive (a row, a
** filter, a list of rows or of ids), with the JSON reader's messages for
** text that is no JSON or JSON of the wrong shape. Every message names
** the fault and the line and column where it was found.
*/
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/json_reader.hpp"

namespace kavelo {

/* "Expected JSON object" for any value but an object. */
std::optional<std::string> not_an_object(const nlohmann::json& v);

/* One JSON object; "Expected JSON object" for any other value. */
Parsed<nlohmann::json> parse_object(const std::string& text);

/* One JSON array of any values. */
Parsed<nlohmann::json> parse_array(const std::string& text);

/* One JSON array of strings. */
Parsed<std::vector<std::string>> parse_string_array(const std::string& text);

}  // namespace kavelo
