/*
 * Prints one line to stderr, then ends the process with status 1.
 */
#include "fatal.hpp"

#include <cstdio>
#include <cstdlib>

namespace kavelo {

void fatal(std::string_view message, std::string_view cause) {
  std::fprintf(stderr, "%.*s: %.*s\n", int(message.size()), message.data(),
               int(cause.size()), cause.data());
  std::fflush(stderr);
  // Runs no static destructors or atexit handlers, unlike exit().
  std::_Exit(1);
}

}  // namespace kavelo
