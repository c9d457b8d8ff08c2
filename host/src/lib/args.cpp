/*
 * Reads a command's arguments by key and writes the failure text where a read goes wrong. The JSON
 * reads share one lookup, which yields null once a failure is recorded, so a caller can make
 * several reads and test failed() afterwards. The pointers they return point into the caller's
 * JSON and last no longer than it.
 */
#include "args.hpp"

namespace kavelo {

static const char* kind_of(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "integer";
    case nlohmann::json::value_t::number_float: return "floating point number";
    case nlohmann::json::value_t::string: return "string";
    case nlohmann::json::value_t::array: return "array";
    case nlohmann::json::value_t::object: return "object";
    default: return "value";
  }
}

void ArgReader::fail(const char* key, const std::string& reason) {
  failure_ = "invalid args `" + std::string(key) + "` for command `" + std::string(name_) + "`: " + reason;
}

const nlohmann::json* ArgReader::lookup(const char* key) {
  if (failed()) return nullptr;
  if (!args_) {
    fail(key, "command " + std::string(name_) + " expected a value for key " + key + " but the call carried a byte payload");
    return nullptr;
  }
  if (args_->is_object()) {
    auto it = args_->find(key);
    if (it != args_->end()) return &*it;
  }
  // Arguments that are JSON but not an object, such as an array, end here too. A key present with
  // the value null is found, so text() then reports "invalid type: null" rather than a missing
  // key.
  fail(key, "command " + std::string(name_) + " missing required key " + key);
  return nullptr;
}

const nlohmann::json* ArgReader::value(const char* key) { return lookup(key); }

const nlohmann::json* ArgReader::list(const char* key) {
  const nlohmann::json* v = lookup(key);
  // A null here means lookup has already recorded the failure, so it is passed on without a second
  // text.
  if (!v || v->is_array()) return v;
  fail(key, std::string("invalid type: ") + kind_of(*v) + ", expected an array");
  return nullptr;
}

const std::string* ArgReader::text(const char* key) {
  const nlohmann::json* v = lookup(key);
  if (!v) return nullptr;
  if (!v->is_string()) {
    fail(key, std::string("invalid type: ") + kind_of(*v) + ", expected a string");
    return nullptr;
  }
  return v->get_ptr<const std::string*>();
}

AppHandle* ArgReader::app() {
  if (failed()) return nullptr;
  if (!app_) fail("app", "no application handle for command " + std::string(name_));
  return app_;
}

std::optional<std::uint64_t> ArgReader::count(const char* key) {
  const nlohmann::json* v = lookup(key);
  if (!v) return std::nullopt;
  if (v->is_number_unsigned()) return v->get<std::uint64_t>();
  // A number built in C++ from a signed int is stored as signed even when it is 5, so it is
  // accepted here. -3 fails as "integer -3", while 3.0 fails by type as a floating point number.
  if (v->is_number_integer() && v->get<std::int64_t>() >= 0) return v->get<std::uint64_t>();
  if (v->is_number_integer()) {
    fail(key, "invalid value: integer " + v->dump() +
                  ", expected a non-negative whole number");
  } else {
    fail(key, std::string("invalid type: ") + kind_of(*v) +
                  ", expected a non-negative whole number");
  }
  return std::nullopt;
}

}  // namespace kavelo
