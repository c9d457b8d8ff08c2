/*
** One pass over the bytes before the reader runs: about a twentieth of the
** reader's own time, and it needs no allocation.
*/
#include "lib/json_depth.hpp"

#include <cstring>

namespace kavelo {

std::string parse_error_at(std::string_view text, std::size_t at, const std::string& fault) {
  std::size_t line = 1, line_start = 0;
  for (std::size_t i = 0; i < at; ++i)
    if (text[i] == '\n') ++line, line_start = i + 1;
  return "parse error at line " + std::to_string(line) + ", column " + std::to_string(at - line_start + 1) + ": " +
         fault;
}

std::optional<std::string> nesting_fault(std::string_view text) {
  int depth = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '"') {
      // To the closing quote: the first one after an even run of backslashes.
      for (;;) {
        const void* q = std::memchr(text.data() + i + 1, '"', n - i - 1);
        if (!q) return std::nullopt;
        i = static_cast<std::size_t>(static_cast<const char*>(q) - text.data());
        std::size_t slashes = 0;
        while (text[i - 1 - slashes] == '\\') ++slashes;
        if (slashes % 2 == 0) break;
      }
    } else if (c == '[' || c == '{') {
      if (++depth <= kMaxJsonDepth) continue;
      return parse_error_at(text, i, "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace kavelo
