/*
 * Finds an embedded interface file by its path, unpacks its Brotli data and picks a content type
 * from the path's ending. The entry from find goes to decompress by reference, so its null result
 * must be ruled out first.
 */
#include "embedded_assets.hpp"

#include <brotli/decode.h>

namespace kavelo {

const EmbeddedFile* EmbeddedAssets::find(std::string_view path) const {
  for (const EmbeddedFile& f : files)
    if (f.path == path) return &f;
  return nullptr;
}

std::optional<std::string> decompress(const EmbeddedFile& file) {
  std::string out(file.original_size, '\0');
  size_t decoded = out.size();
  auto* dst = reinterpret_cast<std::uint8_t*>(out.data());
  // decoded goes in as the buffer's capacity and returns as the bytes written, so a shorter result
  // is refused too.
  if (BrotliDecoderDecompress(file.size, file.data, &decoded, dst) != BROTLI_DECODER_RESULT_SUCCESS ||
      decoded != file.original_size)
    return std::nullopt;
  return out;
}

std::string_view content_type_for(std::string_view path) {
  struct Type { std::string_view ext, mime; };
  static constexpr Type kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".ttf", "font/ttf"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".json", "application/json"},
      {".woff2", "font/woff2"},
  };
  // Case matters: "/a.PNG" matches no entry and gets the fallback.
  for (const Type& t : kTypes)
    if (path.size() >= t.ext.size() && path.substr(path.size() - t.ext.size()) == t.ext) return t.mime;
  return "application/octet-stream";
}

}  // namespace kavelo
