/*
** The answer of one host command.
**
** A command either succeeds with one value, already in the form the page
** receives (null, a string, a boolean or a number), or fails with one text.
** A JSON document is a string value marked as such (json_text).
** Failures travel as values: no exception ever crosses the command boundary.
*/
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace kavelo {

class CommandResult {
 public:
  static CommandResult nothing() { return CommandResult(nullptr); }
  static CommandResult text(std::string s) { return CommandResult(std::move(s)); }
  /* A JSON document: the value is its text, and the bridges carry that
  ** text as it is, so that the page parses the document only once. */
  static CommandResult json_text(std::string s) {
    CommandResult r(std::move(s));
    r.json_text_ = true;
    return r;
  }
  static CommandResult optional_text(std::optional<std::string> s) {
    return s ? text(std::move(*s)) : nothing();
  }
  static CommandResult boolean(bool b) { return CommandResult(b); }
  static CommandResult count(std::uint64_t n) { return CommandResult(n); }
  /* A structured value as it is; only the shell's built-ins answer these. */
  static CommandResult structured(nlohmann::json v) { return CommandResult(std::move(v)); }
  static CommandResult failure(std::string why) {
    CommandResult r(nullptr);
    r.error_ = std::move(why);
    return r;
  }

  /* For a command whose call is never answered (a restart). */
  static CommandResult unanswered() {
    CommandResult r(nullptr);
    r.unanswered_ = true;
    return r;
  }

  bool ok() const { return !error_.has_value(); }
  bool is_unanswered() const { return unanswered_; }
  bool is_json_text() const { return json_text_; }
  const nlohmann::json& value() const { return value_; }
  const std::string& error() const { return *error_; }

 private:
  explicit CommandResult(nlohmann::json v) : value_(std::move(v)) {}
  nlohmann::json value_;
  std::optional<std::string> error_;
  bool unanswered_ = false;
  bool json_text_ = false;
};

}  // namespace kavelo
