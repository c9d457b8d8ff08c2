/*
** Starting other programs, always with an argument vector and never
** through a shell, so no text passed on can become a command.
*/
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kavelo {

/* Starts the program and does not wait. Nothing on success, else the
** system's error text. */
std::optional<std::string> spawn_detached(const std::vector<std::string>& argv);

/* Runs the program, waits, and gives its standard output when it exited
** with status 0. */
std::optional<std::string> run_for_output(const std::vector<std::string>& argv);

/* The arguments the process was started with, for a restart. */
void remember_command_line(int argc, char** argv);
/* Starts this program again with the remembered arguments in the current
** working folder; the system's error text on failure. The descriptors in
** handed_on stay open in the new program, as 3, 4, ... in their order
** (every other one is closed there); it takes them with take_handed_on. */
std::optional<std::string> start_again(const std::vector<int>& handed_on);

/* The descriptors the restart that started this process handed on, each
** closed on a later exec; empty for any other start. */
std::vector<int> take_handed_on();

}  // namespace kavelo
