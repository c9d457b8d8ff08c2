/*
** Serving the embedded interface files under the program's own origin,
** "kavelo://localhost/". Files are decompressed per request; a path that is
** not in the table answers 404.
*/
#pragma once

#include <webkit2/webkit2.h>

#include "../config/embedded_assets.hpp"

namespace kavelo {

inline constexpr const char* kAssetScheme = "kavelo";
inline constexpr const char* kAssetOrigin = "kavelo://localhost/";

void register_asset_scheme(WebKitWebContext* context, const EmbeddedAssets& assets);

}  // namespace kavelo
