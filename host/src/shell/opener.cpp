/*
 * Starts the desktop's opener on an address; an empty KAVELO_OPENER counts as unset, leaving
 * xdg-open.
 */
#include "opener.hpp"

#include <cstdlib>

#include "process.hpp"

namespace kavelo {

std::optional<std::string> open_with_system(const std::string& address) {
  const char* program = std::getenv("KAVELO_OPENER");
  if (!program || !*program) program = "xdg-open";
  return spawn_detached({program, address});
}

}  // namespace kavelo
