/*
** The system opener: hands an address or a path to the desktop's default
** handler. The program is started with an argument vector, never through a
** shell, and is not waited for.
*/
#pragma once

#include <optional>
#include <string>

namespace kavelo {

/* Nothing on success; the system's error text when the opener could not be
** started. KAVELO_OPENER, when set, names the program used instead of
** xdg-open (tests use it to watch what would be opened). */
std::optional<std::string> open_with_system(const std::string& address);

}  // namespace kavelo
