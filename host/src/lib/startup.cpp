#include "startup.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>

#include "../config/app_config.hpp"
#include "../shell/shell.hpp"
#include "dispatcher.hpp"
#include "fatal.hpp"
#include "setup.hpp"

namespace kavelo {

namespace {

constexpr size_t kContextStack = 8 * 1024 * 1024;

struct ContextJob {
  EmbeddedAssets assets;
  std::optional<AppContext> context;
};

void* create_context(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  try {
    job->context = build_app_context(std::move(job->assets));
  } catch (...) {
    std::fprintf(stderr, "the generated application context failed during its creation\n");
    std::fflush(stderr);
    std::_Exit(101);
  }
  return nullptr;
}

/* Builds the context on a thread of its own with a large stack and waits. */
AppContext build_context_on_large_stack(EmbeddedAssets assets) {
  ContextJob job{std::move(assets), std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStack);
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, create_context, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) fatal("unable to create thread with 8MiB stack", std::strerror(rc));
  pthread_setname_np(thread, "app-context");
  pthread_join(thread, nullptr);
  return std::move(*job.context);
}

}  // namespace

int run(int argc, char** argv) {
  // The shell brings its opener, dialog and self-update services with it;
  // here it gets the setup step and the command handler.
  ShellHooks hooks;
  hooks.setup = setup_app;
  hooks.handler = [](const SharedState& state, CommandRequest request) {
    return dispatch_command(command_table(), state, std::move(request));
  };
  static const AppContext context = build_context_on_large_stack(make_embedded_assets());
  return run_shell(argc, argv, context, std::move(hooks));
}

int process_entry(int argc, char** argv) { return run(argc, argv); }

}  // namespace kavelo
