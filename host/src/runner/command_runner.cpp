/*
** command-runner: the host without a window, for tests and benchmarks.
**
** It runs the same setup step (data folder, database) and dispatcher as
** the program and speaks JSON lines: each line of standard input is
** {"id":N,"cmd":"name","args":{...}}, and each gets one line back,
** {"id":N,"ok":VALUE} or {"id":N,"err":"TEXT"}: exactly what the page
** would receive; a JSON document comes as {"id":N,"json":DOCUMENT}, its
** text as it is. Synchronous commands are answered in order of arrival;
** task commands answer when they end. At the end of input the runner waits
** for the answers still owed, then exits.
*/
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <initializer_list>
#include <string>
#include <string_view>

#include "../lib/dispatcher.hpp"
#include "../lib/json_reader.hpp"
#include "../lib/json_text.hpp"
#include "../lib/setup.hpp"
#include "../lib/data_paths.hpp"
#include "../shell/app_handle.hpp"
#include "../shell/dialog_hook.hpp"
#include "../shell/process.hpp"

using nlohmann::json;

namespace kavelo {
namespace {

/* No window: dialogs answer from the test hook, or as cancelled; a restart
** starts the runner again on the same input and output. Runners never
** lock their data folder: tests start two on one folder on purpose. */
class RunnerAppHandle final : public AppHandle {
 public:
  std::optional<std::filesystem::path> app_data_dir() const override { return default_app_data_dir(); }
  std::optional<std::filesystem::path> resource_dir() const override { return program_folder(); }
  std::optional<int> claim_data_folder(const std::filesystem::path&) override { return std::nullopt; }
  bool hold_data_folder(const std::filesystem::path&) override { return true; }
  void restart() override { restart_requested = true; }
  std::optional<std::string> show_dialog(const DialogRequest& request) override {
    if (dialog_hook_active()) return answer_dialog_from_hook(request);
    return std::nullopt;
  }
  bool restart_requested = false;
};

std::mutex out_mutex;
std::condition_variable owed_cv;
int owed = 0;

/* One line from its pieces: a document of many megabytes is written as it
** is, never copied into the line first. */
void write_line(std::initializer_list<std::string_view> pieces) {
  std::lock_guard<std::mutex> lock(out_mutex);
  for (std::string_view piece : pieces) std::fwrite(piece.data(), 1, piece.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void answer(const json& id, const CommandResult& r) {
  const std::string head = "{\"id\":" + dump_json(id);
  if (r.is_json_text()) write_line({head, ",\"json\":", r.value().get_ref<const std::string&>(), "}"});
  else write_line({head, r.ok() ? ",\"ok\":" + dump_json(r.value()) : ",\"err\":" + dump_json(r.error()), "}"});
}

}  // namespace
}  // namespace kavelo

int main(int argc, char** argv) {
  using namespace kavelo;
  remember_command_line(argc, argv);
  RunnerAppHandle app;
  SharedState state;
  if (auto status = setup_app(app, state)) return *status;

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    Parsed<json> read = read_json(line);
    if (auto* fault = std::get_if<std::string>(&read)) {
      // Only the line's own members are built, so that the answer still carries its id where one can be read.
      json shallow = json::parse(line, [](int depth, json::parse_event_t, json&) { return depth <= 1; }, false);
      answer(shallow.is_object() ? shallow.value("id", json()) : json(), CommandResult::failure("malformed line: " + *fault));
      continue;
    }
    json& msg = std::get<json>(read);
    json id = msg.is_object() && msg.contains("id") ? msg["id"] : json();
    if (!msg.is_object() || !msg.contains("cmd") || !msg["cmd"].is_string()) {
      answer(id, CommandResult::failure("malformed line: expected {\"id\":N,\"cmd\":\"name\",\"args\":{...}}"));
      continue;
    }
    std::string name = msg["cmd"].get<std::string>();
    {
      std::lock_guard<std::mutex> lock(out_mutex);
      ++owed;
    }
    Responder responder([id](const CommandResult& r) {
      answer(id, r);
      std::lock_guard<std::mutex> lock(out_mutex);
      --owed;
      owed_cv.notify_all();
    });
    CommandRequest request{name, msg.contains("args") ? msg["args"] : json::object(), &app, responder};
    if (!dispatch_command(command_table(), state, std::move(request)))
      responder.answer(CommandResult::failure(command_not_found(name)));
    if (app.restart_requested) {
      if (auto err = start_again({})) {
        std::fprintf(stderr, "restart failed: %s\n", err->c_str());
        return 1;
      }
      std::fflush(stdout);
      std::_Exit(0);
    }
  }
  std::unique_lock<std::mutex> lock(out_mutex);
  owed_cv.wait(lock, [] { return owed == 0; });
  return 0;
}
