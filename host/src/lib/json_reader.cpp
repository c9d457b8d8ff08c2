/*
** The JSON library refuses anything after the value but a NUL byte: it
** takes one for the end of the text, as for a C string, even when it was
** handed the length. So "123", a NUL and then anything reads as 123. A NUL
** inside a string it refuses itself, so once it has accepted a text, the
** first NUL is where it stopped reading.
*/
#include "lib/json_reader.hpp"

#include "lib/json_depth.hpp"

namespace kavelo {

using nlohmann::json;

namespace {

/* The reader's message without its internal exception tag. */
std::string reader_message(const json::exception& e) {
  std::string m = e.what();
  if (!m.empty() && m[0] == '[') {
    auto end = m.find("] ");
    if (end != std::string::npos) m.erase(0, end + 2);
  }
  return m;
}

}  // namespace

Parsed<json> read_json(std::string_view text) {
  if (auto fault = nesting_fault(text)) return *fault;
  try {
    json value = json::parse(text.begin(), text.end());
    if (auto nul = text.find('\0'); nul != std::string_view::npos)
      return parse_error_at(text, nul,
                            "syntax error while parsing value - unexpected control character U+0000 (NUL); "
                            "expected end of input");
    return value;
  } catch (const json::exception& e) {
    return reader_message(e);
  }
}

}  // namespace kavelo
