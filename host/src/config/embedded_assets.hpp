/*
** The interface files compiled into the program, each stored Brotli
** compressed under its path (beginning with "/"), with the hashes of the
** script files. The table itself is generated at build time.
*/
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavelo {

struct EmbeddedFile {
  std::string_view path;
  const std::uint8_t* data;  // Brotli stream
  std::size_t size;
  std::size_t original_size;
};

struct EmbeddedAssets {
  std::span<const EmbeddedFile> files;
  /* One CSP source expression per script file, in path order. */
  std::vector<std::string> script_hashes;
  /* Page path to the hashes of its inline scripts; the page has none. */
  std::map<std::string, std::vector<std::string>> inline_script_hashes;

  const EmbeddedFile* find(std::string_view path) const;
};

/* Made from the generated table. */
EmbeddedAssets make_embedded_assets();

/* The file's bytes, decompressed; nothing when the stream is damaged. */
std::optional<std::string> decompress(const EmbeddedFile& file);

/* The content type served for a path, by its extension. */
std::string_view content_type_for(std::string_view path);

}  // namespace kavelo
