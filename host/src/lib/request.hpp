/*
** One call of the page: the command name, its arguments, the calling
** application and a one-shot responder.
*/
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "command_result.hpp"

namespace kavelo {

class AppHandle;

/* Completes the page's call once; later answers are dropped. Safe to use
** from any thread, and cheap to copy into a task. */
class Responder {
 public:
  using Sink = std::function<void(const CommandResult&)>;
  explicit Responder(Sink sink)
      : state_(std::make_shared<State>(std::move(sink))) {}

  void answer(const CommandResult& r) const {
    if (!state_->answered.exchange(true)) state_->sink(r);
  }

 private:
  struct State {
    explicit State(Sink s) : sink(std::move(s)) {}
    Sink sink;
    std::atomic<bool> answered{false};
  };
  std::shared_ptr<State> state_;
};

/* The bridge carries JSON; a byte payload is kept apart so that the
** readers can say that a value was expected. */
using RawPayload = std::vector<std::uint8_t>;

struct CommandRequest {
  std::string name;
  std::variant<nlohmann::json, RawPayload> arguments = nlohmann::json::object();
  AppHandle* app = nullptr;
  Responder responder;
};

}  // namespace kavelo
