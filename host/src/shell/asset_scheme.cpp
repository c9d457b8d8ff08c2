/*
 * Answers page requests for the embedded files through a WebKit scheme handler. Registration hands
 * WebKit the asset table as the callback's data; for each request, serve looks the path up,
 * decompresses the file and passes the body to finish, which builds the response. Each path
 * through serve ends in exactly one finish call, so no request is left hanging.
 */
#include "asset_scheme.hpp"

#include <string>

namespace kavelo {

static void finish(WebKitURISchemeRequest* request, int status, const char* reason,
                   std::string body, std::string_view type) {
  // The bytes are copied, so body may go out of scope while WebKit is still reading the stream.
  auto* bytes = g_bytes_new(body.data(), body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, body.size());
  webkit_uri_scheme_response_set_status(response, status, reason);
  webkit_uri_scheme_response_set_content_type(response, std::string(type).c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

static void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto* assets = static_cast<const EmbeddedAssets*>(data);
  std::string uri = webkit_uri_scheme_request_get_uri(request);
  const EmbeddedFile* file = nullptr;
  // An address under another host leaves file null and so gets the same 404 as an unknown path.
  if (uri.rfind(kAssetOrigin, 0) == 0) {
    const char* path = webkit_uri_scheme_request_get_path(request);
    if (path) file = assets->find(path);
  }
  if (!file) return finish(request, 404, "Not Found", "not found", "text/plain; charset=utf-8");
  std::optional<std::string> content = decompress(*file);
  if (!content)
    return finish(request, 500, "Internal Server Error", "damaged file", "text/plain; charset=utf-8");
  finish(request, 200, "OK", std::move(*content), content_type_for(file->path));
}

void register_asset_scheme(WebKitWebContext* context, const EmbeddedAssets& assets) {
  // WebKit keeps the bare pointer and no destroy callback is given, so the assets must outlive the
  // context. The const is cast away only to fit the signature; serve restores it.
  webkit_web_context_register_uri_scheme(context, kAssetScheme, serve,
                                         const_cast<EmbeddedAssets*>(&assets), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure, so that module scripts and other secure-context features work;
  // CORS-enabled, so that crossorigin="anonymous" loads are allowed.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAssetScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAssetScheme);
}

}  // namespace kavelo
