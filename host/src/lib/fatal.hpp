/*
** Start-up failures that cannot be worked around end the process at once,
** with a fixed message and the underlying error on the standard error
** stream. Nothing is rolled back and no dialog is shown.
*/
#pragma once

#include <string_view>

namespace kavelo {

[[noreturn]] void fatal(std::string_view message, std::string_view cause);

}  // namespace kavelo
