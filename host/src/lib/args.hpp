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

#include "data_paths.hpp"
#include "db_state.hpp"
#include "request.hpp"
#include "shared_state.hpp"

namespace kavelo {

class ArgReader {
 public:
  ArgReader(const CommandRequest& request, const SharedState& state)
      : request_(request), state_(state) {}

  /* A JSON string under key; null when it cannot be read. */
  const std::string* text(const char* key);
  /* A JSON number written as plain non-negative digits. */
  std::optional<std::uint64_t> count(const char* key);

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
    T* v = state_.get<T>();
    if (!v) fail(key, "state not managed for command " + request_.name);
    return v;
  }

  const CommandRequest& request_;
  const SharedState& state_;
  std::optional<std::string> failure_;
};

}  // namespace kavelo
