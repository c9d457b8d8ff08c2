/*
** The one reader of JSON text that comes from outside the host: command
** arguments, files, the page's calls, the runner's lines, the release
** document. It reads the whole text, by its length: a text is one value
** with nothing but white space around it, and the nesting limit holds.
*/
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace kavelo {

/* Either the value read or the failure text. */
template <class T>
using Parsed = std::variant<T, std::string>;

/* The value, or the reader's message ("parse error at line L, column C:
** ...", "number overflow parsing '...'"). */
Parsed<nlohmann::json> read_json(std::string_view text);

}  // namespace kavelo
