/*
 * Translates between the page's JSON messages and the program's calls and results. parse_call
 * checks a message step by step and stops at the first fault, with its reason in error;
 * envelope_of turns a command's result into the reply text.
 */
#include "envelope.hpp"

#include "../lib/json_reader.hpp"
#include "../lib/json_text.hpp"

namespace kavelo {

using nlohmann::json;

std::optional<BridgeCall> parse_call(const std::string& text, std::string& error) {
  Parsed<json> read = read_json(text);
  if (auto* fault = std::get_if<std::string>(&read)) {
    error = "malformed call: " + *fault;
    return std::nullopt;
  }
  json& msg = std::get<json>(read);
  if (!msg.is_object()) {
    error = "malformed call: expected a JSON object";
    return std::nullopt;
  }
  auto cmd = msg.find("cmd");
  if (cmd == msg.end() || !cmd->is_string()) {
    error = "malformed call: the command name must be a string";
    return std::nullopt;
  }
  BridgeCall call{cmd->get<std::string>(), json::object()};
  // When both are present, bytes wins and args is ignored; with neither, the arguments stay an
  // empty object.
  if (auto bytes = msg.find("bytes"); bytes != msg.end()) {
    RawPayload raw;
    if (!bytes->is_array()) {
      error = "malformed call: bytes must be an array";
      return std::nullopt;
    }
    for (const json& b : *bytes) {
      // 0 and 255 pass; 256, -1 and 1.5 are refused, so the cast below cannot cut a value short.
      if (!b.is_number_unsigned() || b.get<std::uint64_t>() > 255) {
        error = "malformed call: bytes must hold numbers from 0 to 255";
        return std::nullopt;
      }
      raw.push_back(static_cast<std::uint8_t>(b.get<std::uint64_t>()));
    }
    call.arguments = std::move(raw);
  } else if (auto args = msg.find("args"); args != msg.end()) {
    call.arguments = std::move(*args);
  }
  return call;
}

std::string envelope_of(const CommandResult& r) {
  // Tested before ok(), which would send the document as an escaped string. The text [1,2] becomes
  // {"ok":true,"json":[1,2]}; it is not parsed here.
  if (r.is_json_text()) {
    const std::string& document = r.value().get_ref<const std::string&>();
    std::string out;
    out.reserve(kJsonEnvelopePrefix.size() + document.size() + 1);
    return out.append(kJsonEnvelopePrefix).append(document).append("}");
  }
  if (r.ok()) return dump_json(json{{"ok", true}, {"value", r.value()}});
  return dump_json(json{{"ok", false}, {"error", r.error()}});
}

std::string to_js(const json& v) { return dump_json_ascii(v); }

}  // namespace kavelo
