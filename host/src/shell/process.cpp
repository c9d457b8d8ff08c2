/*
 * Starts other programs through GLib and lets the running program start itself again with the same
 * arguments. start_again needs remember_command_line to have run first, since the two share the
 * vector command_line. Open descriptors cross a restart by position: start_again places them from
 * 3 upwards and puts their count in an environment variable, and take_handed_on in the new process
 * reads that count, claims the descriptors and removes the variable.
 */
#include "process.hpp"

#include <fcntl.h>
#include <glib.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "../lib/data_paths.hpp"

namespace kavelo {

namespace {

// The pointers borrow the strings' own memory, so argv must outlive the result and stay unchanged.
// GLib finds the end of the list by the closing null.
std::vector<gchar*> c_argv(const std::vector<std::string>& argv) {
  std::vector<gchar*> out;
  for (const std::string& a : argv) out.push_back(const_cast<gchar*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

// Takes over the error and frees it, so the caller must not touch err afterwards; the text is
// copied out first.
std::string take_message(GError* err) {
  std::string text = err ? err->message : "unknown error";
  if (err) g_error_free(err);
  return text;
}

std::vector<std::string> command_line;

// How many descriptors, from 3 on, a restart handed to the new program.
constexpr const char* kHandedOnVariable = "KAVELO_HANDED_ON";
constexpr int kFirstHandedOn = 3;
constexpr int kMostHandedOn = 16;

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
  // WEXITSTATUS means something just for a normal exit, so a program killed by a signal is sorted
  // out first and gives nothing, whatever it had printed.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

void remember_command_line(int argc, char** argv) { command_line.assign(argv, argv + argc); }

std::optional<std::string> start_again(const std::vector<int>& handed_on) {
  if (command_line.empty()) return std::string("the command line was not recorded");
  auto exe = running_program_path();
  if (!exe) return std::string("the running program file cannot be found");
  // The program file (a freshly installed update among them), then the
  // command line exactly as it was given.
  std::vector<std::string> argv{exe->string()};
  // With G_SPAWN_FILE_AND_ARGV_ZERO the first entry is the file to run and the second becomes
  // argv[0]. A start as "app --x" therefore gives the full path, "app", "--x".
  argv.insert(argv.end(), command_line.begin(), command_line.end());
  auto args = c_argv(argv);
  std::vector<gint> targets;
  // Descriptors 7 and 9, for example, become 3 and 4 in the new program.
  for (std::size_t i = 0; i < handed_on.size(); ++i) targets.push_back(kFirstHandedOn + gint(i));
  gchar** env = g_get_environ();
  // With nothing to hand on, a count inherited from this process's own environment must go too, or
  // the new program would claim descriptors it was never given.
  env = handed_on.empty()
            ? g_environ_unsetenv(env, kHandedOnVariable)
            : g_environ_setenv(env, kHandedOnVariable, std::to_string(handed_on.size()).c_str(), TRUE);
  GError* err = nullptr;
  auto flags = GSpawnFlags(G_SPAWN_FILE_AND_ARGV_ZERO | G_SPAWN_CHILD_INHERITS_STDIN);
  const bool started = g_spawn_async_with_pipes_and_fds(
      nullptr, args.data(), env, flags, nullptr, nullptr, -1, -1, -1, handed_on.data(), targets.data(),
      handed_on.size(), nullptr, nullptr, nullptr, nullptr, &err);
  g_strfreev(env);
  if (!started) return take_message(err);
  return std::nullopt;
}

std::vector<int> take_handed_on() {
  const char* count_text = std::getenv(kHandedOnVariable);
  std::vector<int> fds;
  if (!count_text) return fds;
  const std::string_view text(count_text);
  int count = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
  // The whole text must be a number: "2x" stops before the end and is refused, as is 17. Zero or a
  // negative count leaves the loop without a turn.
  if (ec == std::errc() && end == text.data() + text.size() && count <= kMostHandedOn) {
    for (int fd = kFirstHandedOn; fd < kFirstHandedOn + count; ++fd)
      if (fcntl(fd, F_SETFD, FD_CLOEXEC) == 0) fds.push_back(fd);
  }
  // Whatever this process starts later has nothing handed to it.
  g_unsetenv(kHandedOnVariable);
  return fds;
}

}  // namespace kavelo
