/*
** Process start: assemble the shell with the setup step and the command
** dispatcher, build the application context on a thread with an 8 MiB
** stack, then run the application until its window is gone.
*/
#pragma once

namespace kavelo {

int process_entry(int argc, char** argv);
int run(int argc, char** argv);

}  // namespace kavelo
