#include "process.hpp"

#include <glib.h>

#include "../lib/data_paths.hpp"

namespace kavelo {

namespace {

std::vector<gchar*> c_argv(const std::vector<std::string>& argv) {
  std::vector<gchar*> out;
  for (const std::string& a : argv) out.push_back(const_cast<gchar*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

std::string take_message(GError* err) {
  std::string text = err ? err->message : "unknown error";
  if (err) g_error_free(err);
  return text;
}

std::vector<std::string> command_line;

}  // namespace

std::optional<std::string> spawn_detached(const std::vector<std::string>& argv) {
  auto args = c_argv(argv);
  GError* err = nullptr;
  if (!g_spawn_async(nullptr, args.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &err))
    return take_message(err);
  return std::nullopt;
}

std::optional<std::string> run_for_output(const std::vector<std::string>& argv) {
  auto args = c_argv(argv);
  gchar* out = nullptr;
  gint status = 0;
  auto flags = GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL);
  if (!g_spawn_sync(nullptr, args.data(), nullptr, flags, nullptr, nullptr, &out, nullptr, &status, nullptr))
    return std::nullopt;
  std::string text = out ? out : "";
  g_free(out);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

void remember_command_line(int argc, char** argv) { command_line.assign(argv, argv + argc); }

std::optional<std::string> start_again() {
  if (command_line.empty()) return std::string("the command line was not recorded");
  auto exe = running_program_path();
  if (!exe) return std::string("the running program file cannot be found");
  // The program file (a freshly installed update among them), then the
  // command line exactly as it was given.
  std::vector<std::string> argv{exe->string()};
  argv.insert(argv.end(), command_line.begin(), command_line.end());
  auto args = c_argv(argv);
  GError* err = nullptr;
  auto flags = GSpawnFlags(G_SPAWN_FILE_AND_ARGV_ZERO | G_SPAWN_CHILD_INHERITS_STDIN);
  if (!g_spawn_async(nullptr, args.data(), nullptr, flags, nullptr, nullptr, nullptr, &err))
    return take_message(err);
  return std::nullopt;
}

}  // namespace kavelo
