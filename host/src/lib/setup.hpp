/*
** The setup step, run once when the shell starts the application and
** before the first command is served: decide the data folder, open the
** database and register DbState and PathsState as shared state.
*/
#pragma once

#include "shared_state.hpp"
#include "../shell/app_handle.hpp"

namespace kavelo {

/* Never fails: every failure inside is either worked around or fatal. */
void setup_app(const AppHandle& app, SharedState& state);

}  // namespace kavelo
