/*
** Which addresses a link with target "_blank" may hand to the system
** opener: "mailto:", "tel:", "http://" or "https://" in lower case, then a
** letter, digit or underscore, then any character but a line break.
*/
#pragma once

#include <string_view>

namespace kavelo {

bool opener_accepts(std::string_view address);

}  // namespace kavelo
