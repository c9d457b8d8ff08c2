/*
** The setup step, run once when the shell starts the application and
** before the first command is served: decide the data folder, claim it
** for this process, open the database and register DbState and
** PathsState as shared state.
*/
#pragma once

#include <optional>

#include "shared_state.hpp"
#include "../shell/app_handle.hpp"

namespace kavelo {

/* Never fails: every failure inside is either worked around or fatal.
** Nothing when the program goes on; otherwise another program runs on the
** data folder, nothing has been opened, and the process ends at once
** with the status given. */
std::optional<int> setup_app(AppHandle& app, SharedState& state);

}  // namespace kavelo
