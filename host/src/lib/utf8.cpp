/*
 * Checks and trims UTF-8 text, with both public functions walking the string through one strict
 * decoder. They differ on malformed input: validation stops at the first bad sequence, while
 * trimming steps over it as one visible byte and goes on.
 */
#include "utf8.hpp"

#include <cstdint>

namespace kavelo {

/* Decodes one code point at s[i]; returns its length, or 0 when malformed
** (overlong forms, surrogates and values past U+10FFFF included). */
static size_t decode(std::string_view s, size_t i, char32_t& cp) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  unsigned char c = b(0);
  size_t n;
  char32_t min;
  if (c < 0x80) { cp = c; return 1; }
  if ((c & 0xE0) == 0xC0) { n = 2; cp = c & 0x1F; min = 0x80; }
  else if ((c & 0xF0) == 0xE0) { n = 3; cp = c & 0x0F; min = 0x800; }
  else if ((c & 0xF8) == 0xF0) { n = 4; cp = c & 0x07; min = 0x10000; }
  else return 0;
  // A sequence cut off by the end of the text is malformed; this also keeps the loop below from
  // reading past the view.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(k) & 0x3F);
  }
  // The minimum catches overlong forms: C0 AF decodes to 0x2F, below 0x80, so it is refused, while
  // C3 A9 gives 0xE9 and passes.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

bool is_valid_utf8(std::string_view s) {
  char32_t cp;
  for (size_t i = 0; i < s.size();) {
    size_t n = decode(s, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

static bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 ||
         c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string trim_unicode_space(std::string_view s) {
  size_t begin = 0, end = 0;
  bool seen = false;
  char32_t cp;
  for (size_t i = 0; i < s.size();) {
    size_t n = decode(s, i, cp);
    if (n == 0) n = 1, cp = 0xFFFD;  // invalid bytes are never white space
    if (!is_white_space(cp)) {
      if (!seen) begin = i, seen = true;
      // Moves on with each visible character, so inner spaces survive: "  a b " ends with begin 2
      // and end 5, giving "a b".
      end = i + n;
    }
    i += n;
  }
  return seen ? std::string(s.substr(begin, end - begin)) : std::string();
}

}  // namespace kavelo
