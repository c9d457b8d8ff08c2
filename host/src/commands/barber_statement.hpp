/*
** One barber's statement over a period: the figures of his completed
** service lines and a window of those lines; see barber_statement.cpp.
*/
#pragma once

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "lib/dispatcher.hpp"

namespace kavelo {

/* The statement a query asks for, every line of its period worked out from
** the rows: what the command answers when nothing kept can. */
CommandResult barber_statement_from_rows(sqlite3* db, const nlohmann::json& query);

/* Adds barber_statement to the command table. */
void add_barber_statement_commands(CommandTable& t);

}  // namespace kavelo
