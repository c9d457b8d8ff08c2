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
** working folder; the system's error text on failure. */
std::optional<std::string> start_again();

}  // namespace kavelo
