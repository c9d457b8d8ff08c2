/*
 * Decides by prefix and the two bytes after it whether an address may go to the system opener.
 */
#include "address_rule.hpp"

namespace kavelo {

static bool is_word(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

/* A line break: LF, CR, U+2028 or U+2029. */
static bool starts_with_line_break(std::string_view s) {
  return s.front() == '\n' || s.front() == '\r' || s.substr(0, 3) == "\xE2\x80\xA8" ||
         s.substr(0, 3) == "\xE2\x80\xA9";
}

bool opener_accepts(std::string_view address) {
  for (std::string_view prefix : {"mailto:", "tel:", "http://", "https://"}) {
    if (address.substr(0, prefix.size()) != prefix) continue;
    std::string_view rest = address.substr(prefix.size());
    return rest.size() >= 2 && is_word(rest[0]) && !starts_with_line_break(rest.substr(1));
  }
  return false;
}

}  // namespace kavelo
