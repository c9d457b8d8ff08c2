/*
 * Turns the raw bytes of an import into UTF-8 text. A byte-order mark settles the decoder: broken
 * text behind a mark is answered with a DecodeError, not tried in another encoding. Only unmarked
 * bytes that fail the UTF-8 check reach iconv. No state is kept between calls.
 */
#include "text_decoding.hpp"

#include <iconv.h>

#include <cstring>
#include <stdexcept>

#include "lib/utf8.hpp"

namespace kavelo {

// Does no range check itself: decode_utf16 refuses unpaired surrogates before calling. U+0627
// takes the two-byte branch and gives D8 A7.
static void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

/* UTF-16 after its mark; a last odd byte is dropped. */
static std::variant<std::string, DecodeError> decode_utf16(const std::string& b, bool little) {
  const DecodeError bad{"ترميز الملف غير صالح"};
  std::string out;
  auto unit = [&](size_t i) -> char32_t {
    auto lo = static_cast<unsigned char>(b[i + (little ? 0 : 1)]);
    auto hi = static_cast<unsigned char>(b[i + (little ? 1 : 0)]);
    return char32_t(hi) << 8 | lo;
  };
  // The subtraction is unsigned, so b must hold at least the two mark bytes; the caller's size
  // checks ensure it.
  size_t n = (b.size() - 2) / 2;
  for (size_t k = 0; k < n; ++k) {
    char32_t u = unit(2 + 2 * k);
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (k + 1 >= n) return bad;
      char32_t low = unit(2 + 2 * (k + 1));
      if (low < 0xDC00 || low > 0xDFFF) return bad;
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
      ++k;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return bad;
    } else {
      append_utf8(out, u);
    }
  }
  return out;
}

static std::string decode_windows_1256(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-8", "WINDOWS-1256");
  if (cd == iconv_t(-1)) throw std::runtime_error("the windows-1256 converter is not available");
  // No character of this code page takes more than three bytes in UTF-8, so the whole result fits.
  std::string out(bytes.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  char* dst = out.data();
  size_t out_left = out.size();
  while (in_left > 0) {
    if (iconv(cd, &in, &in_left, &dst, &out_left) == size_t(-1)) {
      // Every byte has a character in this code page; should one not,
      // keep the text going with a replacement character.
      if (out_left < 3) break;
      std::memcpy(dst, "\xEF\xBF\xBD", 3);
      // iconv stops at the byte it refused; without stepping over it the loop would meet it again.
      dst += 3, out_left -= 3, ++in, --in_left;
    }
  }
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

std::variant<std::string, DecodeError> decode_import_bytes(const std::string& b) {
  if (b.size() >= 3 && b.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    std::string rest = b.substr(3);
    if (!is_valid_utf8(rest)) return DecodeError{"الملف ليس بترميز UTF-8 صالح"};
    return rest;
  }
  if (b.size() >= 2 && b.compare(0, 2, "\xFF\xFE") == 0) return decode_utf16(b, true);
  if (b.size() >= 2 && b.compare(0, 2, "\xFE\xFF") == 0) return decode_utf16(b, false);
  // Must precede the code page, which would read each byte of a multi-byte letter as its own
  // character.
  if (is_valid_utf8(b)) return b;
  return decode_windows_1256(b);
}

}  // namespace kavelo
