/*
** A test hook for the native dialogs. When KAVELO_DIALOG_ANSWER names a
** file, no dialog is shown: the request is written beside it as JSON
** ("<file>.request"), and the dialog waits until the answer file appears;
** its content is the chosen path, or cancel when it is empty. The file is
** removed once read, so each dialog takes one answer.
*/
#pragma once

#include <optional>
#include <string>

#include "app_handle.hpp"

namespace kavelo {

bool dialog_hook_active();

/* Blocks until the test answers. */
std::optional<std::string> answer_dialog_from_hook(const DialogRequest& request);

}  // namespace kavelo
