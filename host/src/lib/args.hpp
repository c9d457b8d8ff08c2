/*
** Argument readers of the command bridge.
**
** A wrapper reads its command's arguments in order through one ArgReader.
** The first read that fails records its text and every later read is a
** no-op, so a request reports exactly one argument failure: the first in the
** command's order. Keys the command does not read are never looked at; the
** page cannot reach db, paths or app, which come from the host alone.
*/
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data_paths.hpp"
#include "db_state.hpp"
#include "request.hpp"
#include "shared_state.hpp"

namespace kavelo {

class ArgReader {
 public:
  ArgReader(const CommandRequest& request, const SharedState& state)
      : name_(request.name),
        args_(std::get_if<nlohmann::json>(&request.arguments)),
        app_(request.app),
        state_(&state) {}
  /* The members of one object inside a command's arguments (a step of a
  ** batch), read with the same messages; no managed state behind it. */
  ArgReader(std::string_view command, const nlohmann::json& object) : name_(command), args_(&object) {}

  /* A JSON string under key; null when it cannot be read. */
  const std::string* text(const char* key);
  /* A JSON number written as plain non-negative digits. */
  std::optional<std::uint64_t> count(const char* key);
  /* Any JSON value under key. */
  const nlohmann::json* value(const char* key);
  /* A JSON array under key. */
  const nlohmann::json* list(const char* key);

  DbState* db() { return managed<DbState>("db"); }
  const PathsState* paths() { return managed<PathsState>("paths"); }
  AppHandle* app();

  bool failed() const { return failure_.has_value(); }
  const std::string& failure() const { return *failure_; }

 private:
  const nlohmann::json* lookup(const char* key);
  void fail(const char* key, const std::string& reason);

  template <class T>
  T* managed(const char* key) {
    if (failed()) return nullptr;
    T* v = state_ ? state_->get<T>() : nullptr;
    if (!v) fail(key, "state not managed for command " + std::string(name_));
    return v;
  }

  std::string_view name_;
  const nlohmann::json* args_;  // null for a byte payload
  AppHandle* app_ = nullptr;
  const SharedState* state_ = nullptr;
  std::optional<std::string> failure_;
};

}  // namespace kavelo
