/*
** One barber's statement over a period: the figures of his completed
** service lines and a window of those lines; see barber_statement.cpp.
*/
#pragma once

#include "lib/dispatcher.hpp"

namespace kavelo {

/* Adds barber_statement to the command table. */
void add_barber_statement_commands(CommandTable& t);

}  // namespace kavelo
