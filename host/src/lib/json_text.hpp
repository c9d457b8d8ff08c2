/*
** Writing JSON that can never throw: text that is not valid UTF-8 (a
** damaged database value, say) is written with replacement characters
** instead of failing the whole answer.
*/
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace kavelo {

inline std::string dump_json(const nlohmann::json& v) {
  return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

/* Pure ASCII, for embedding in a script. */
inline std::string dump_json_ascii(const nlohmann::json& v) {
  return v.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

}  // namespace kavelo
