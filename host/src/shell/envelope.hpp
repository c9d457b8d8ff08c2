/*
** The bridge's wire format. The page posts {"cmd": NAME, "args": {...}}
** (or "bytes": [...] for a byte payload) as JSON text; the host answers
** {"ok": true, "value": V} or {"ok": false, "error": TEXT}, and a JSON
** document as {"ok":true,"json":DOCUMENT}: the document's own text, not
** escaped into a string, and always behind exactly that prefix.
*/
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "../lib/command_result.hpp"
#include "../lib/request.hpp"

namespace kavelo {

struct BridgeCall {
  std::string name;
  std::variant<nlohmann::json, RawPayload> arguments;
};

/* Nothing, with the reason in error, for a message that is not a call. */
std::optional<BridgeCall> parse_call(const std::string& text, std::string& error);

inline constexpr std::string_view kJsonEnvelopePrefix = "{\"ok\":true,\"json\":";

std::string envelope_of(const CommandResult& r);

/* A JSON value as script source. */
std::string to_js(const nlohmann::json& v);

}  // namespace kavelo
