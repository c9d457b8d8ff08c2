/*
 * Stands in for the native dialogs by exchanging files with whoever drives the program. The
 * request is written out as JSON, then the calling thread polls for the answer file, reads it and
 * deletes it. Both steps build on the one path from the environment.
 */
#include "dialog_hook.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <nlohmann/json.hpp>

#include "../lib/json_text.hpp"

namespace kavelo {

// An empty variable counts as unset, so the hook stays off.
static const char* hook_file() {
  const char* f = std::getenv("KAVELO_DIALOG_ANSWER");
  return f && *f ? f : nullptr;
}

bool dialog_hook_active() { return hook_file() != nullptr; }

static const char* kind_name(DialogRequest::Kind k) {
  switch (k) {
    case DialogRequest::Kind::pick_folder: return "pick_folder";
    case DialogRequest::Kind::open_file: return "open_file";
    case DialogRequest::Kind::save_file: return "save_file";
  }
  return "";
}

// Call only while dialog_hook_active() is true: a null path cannot become an fs::path.
std::optional<std::string> answer_dialog_from_hook(const DialogRequest& request) {
  namespace fs = std::filesystem;
  fs::path answer = hook_file();
  nlohmann::json filters = nlohmann::json::array();
  for (const auto& f : request.filters) filters.push_back({{"name", f.name}, {"extensions", f.extensions}});
  nlohmann::json asked = {{"kind", kind_name(request.kind)},
                          {"title", request.title},
                          {"filters", filters},
                          {"default_name", request.default_name}};
  {
    // Written aside and renamed, so a watcher never sees half a request.
    fs::path tmp = answer.string() + ".request.tmp";
    std::ofstream(tmp, std::ios::binary) << dump_json(asked);
    std::error_code ec;
    fs::rename(tmp, answer.string() + ".request", ec);
  }
  // Polls every 20 ms, without a time limit.
  for (;;) {
    std::ifstream in(answer, std::ios::binary);
    if (in) {
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      in.close();
      std::error_code ec;
      fs::remove(answer, ec);
      // Other text is returned unchanged, including a trailing newline.
      if (text.empty()) return std::nullopt;
      return text;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace kavelo
