/*
** Small UTF-8 routines the host needs on untrusted text: validation, and
** trimming of Unicode white space (line ends included) at both ends.
*/
#pragma once

#include <string>
#include <string_view>

namespace kavelo {

bool is_valid_utf8(std::string_view s);

/* Removes Unicode White_Space characters from both ends of valid UTF-8.
** A byte-order mark is not white space and stays. */
std::string trim_unicode_space(std::string_view s);

}  // namespace kavelo
