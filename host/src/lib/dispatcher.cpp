/*
** Every body runs behind one error boundary: an exception that escapes a
** body becomes the command's failure text and never crosses the bridge.
** Locks and statements are held by RAII objects, so they are released on
** that path too.
*/
#include "dispatcher.hpp"

#include <exception>
#include <thread>

namespace kavelo {

static CommandResult run_guarded(CommandWrapper run, ArgReader& reader) {
  try {
    CommandResult r = run(reader);
    if (reader.failed()) return CommandResult::failure(reader.failure());
    return r;
  } catch (const std::exception& e) {
    return CommandResult::failure(std::string("حدث خطأ داخلي غير متوقع: ") + e.what());
  } catch (...) {
    return CommandResult::failure("حدث خطأ داخلي غير متوقع");
  }
}

static void run_and_answer(const CommandEntry& entry, const SharedState& state,
                           const CommandRequest& request) {
  ArgReader reader(request, state);
  CommandResult r = run_guarded(entry.run, reader);
  if (!r.is_unanswered()) request.responder.answer(r);
}

bool dispatch_command(const CommandTable& table, const SharedState& state,
                      CommandRequest request) {
  auto it = table.find(request.name);
  if (it == table.end()) return false;
  const CommandEntry& entry = it->second;
  if (entry.mode == CommandMode::sync) {
    run_and_answer(entry, state, request);
    return true;
  }
  // Nothing waits for a task: it owns its request and answers on its own.
  std::thread([&entry, &state, req = std::move(request)] {
    run_and_answer(entry, state, req);
  }).detach();
  return true;
}

std::string command_not_found(std::string_view name) {
  return "command " + std::string(name) + " not found";
}

}  // namespace kavelo
