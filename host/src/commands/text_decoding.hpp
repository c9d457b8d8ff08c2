/*
** Decoding a contacts file of unknown encoding: byte-order mark first
** (UTF-8, UTF-16 in either order), then UTF-8 when the bytes are valid,
** else the Arabic Windows code page windows-1256, which never fails.
*/
#pragma once

#include <string>
#include <variant>

namespace kavelo {

struct DecodeError {
  std::string text;  // the failure text the page receives
};

std::variant<std::string, DecodeError> decode_import_bytes(const std::string& bytes);

}  // namespace kavelo
