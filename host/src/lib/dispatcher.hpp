/*
** The command dispatcher: a fixed table of named commands, matched byte for
** byte, each with one wrapper that reads its arguments, calls its body and
** answers.
**
** Synchronous commands run inside dispatch_command(), on the thread that
** delivers the page's calls, one at a time in order of arrival. Task
** commands (the native dialogs) get a thread of their own and answer when
** they end, so a dialog never holds up the other commands.
*/
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "args.hpp"
#include "command_result.hpp"
#include "request.hpp"
#include "shared_state.hpp"

namespace kavelo {

enum class CommandMode { sync, task };

/* Reads the arguments through the reader, stopping at its first failure,
** and runs the body. */
using CommandWrapper = CommandResult (*)(ArgReader&);

struct CommandEntry {
  CommandMode mode;
  CommandWrapper run;
};

/* Ordered by name so the set of commands reads the same everywhere. */
using CommandTable = std::map<std::string, CommandEntry, std::less<>>;

/* The program's own commands, filled by each command family. */
const CommandTable& command_table();

/* True when the name is in the table: the command then answers the request
** (at once, later for a task, or never for a restart). False leaves the
** request unanswered for the bridge's own not-found failure. */
bool dispatch_command(const CommandTable& table, const SharedState& state,
                      CommandRequest request);

/* The failure text the bridges give for a name that is not in the table. */
std::string command_not_found(std::string_view name);

}  // namespace kavelo
