/*
** A nesting limit for JSON that comes from outside the host (the page's
** calls, files, the release document). The JSON library reads any depth,
** but copying, writing and comparing its values recurse, so a value nested
** a hundred thousand levels deep would overflow the stack long after it
** was read. No real row comes near the limit.
*/
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kavelo {

inline constexpr int kMaxJsonDepth = 64;

/* The fault, in the JSON reader's form (line and column of the bracket
** that goes one level too deep), when the text nests arrays and objects
** deeper than kMaxJsonDepth; nothing otherwise. Brackets inside strings do
** not count. Text that is no JSON is left for the reader to refuse. */
std::optional<std::string> nesting_fault(std::string_view text);

/* "parse error at line L, column C: " and the fault, for the byte at `at`. */
std::string parse_error_at(std::string_view text, std::size_t at, const std::string& fault);

}  // namespace kavelo
