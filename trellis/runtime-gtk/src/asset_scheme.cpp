/*
 * Serves the trellis scheme for a web view: register_on marks it secure and local on a WebKit
 * context and routes each request, through a heap-held weak pointer, to handle. When a development
 * server is set, handle forwards the request to it. Otherwise only the host localhost is served,
 * by looking the path up in the asset source, and every other case is answered 404. The weak
 * pointer is deleted by the destroy function WebKit is given with it.
 */
#include "asset_scheme.hpp"

#include <string>
#include <utility>

#include "development_proxy.hpp"
#include "scheme_response.hpp"
#include "trellis/callback_guard.hpp"

namespace trellis::gtk {
namespace {

constexpr const char* asset_scheme = "trellis";

using WeakScheme = std::weak_ptr<AssetScheme>;

SchemeResponse not_found() {
  return SchemeResponse{404, "text/plain", "not found", {}};
}

// Inside guard_callback an exception still answers the request, as a 500 carrying the failure
// text; a scheme that no longer exists answers 404.
void on_asset_request(WebKitURISchemeRequest* request, gpointer data) {
  guard_callback(
      "asset request",
      [&] {
        if (auto scheme = static_cast<WeakScheme*>(data)->lock()) {
          scheme->handle(request);
          return;
        }
        finish_scheme_request(request, not_found());
      },
      [request](std::string_view failure) {
        finish_scheme_request(request, SchemeResponse{500, "text/plain", std::string(failure), {}});
      });
}

void delete_weak_scheme(gpointer data) {
  delete static_cast<WeakScheme*>(data);
}

}  // namespace

AssetScheme::AssetScheme(AssetSource source) : source_(std::move(source)) {}

void AssetScheme::register_on(WebKitWebContext* context, std::weak_ptr<AssetScheme> scheme) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, asset_scheme);
  webkit_security_manager_register_uri_scheme_as_local(security, asset_scheme);
  // The weak pointer lives on the heap past this call; delete_weak_scheme is the destroy function
  // WebKit calls with it.
  webkit_web_context_register_uri_scheme(context, asset_scheme, &on_asset_request,
                                         new WeakScheme(std::move(scheme)), &delete_weak_scheme);
}

void AssetScheme::handle(WebKitURISchemeRequest* request) {
  if (source_.development_server) {
    forward(request, *source_.development_server);
    return;
  }
  // Parsed without G_URI_FLAGS_ENCODED, so the asset lookup gets the path with percent-escapes
  // undone, unlike forward, which keeps them.
  glib::UriPtr uri(
      g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr));
  const char* host = uri ? g_uri_get_host(uri.get()) : nullptr;
  std::optional<AssetResponse> asset;
  // A URL that fails to parse, a host other than localhost, or an empty asset function all end as
  // not found.
  if (host && std::string_view(host) == "localhost" && source_.asset) {
    asset = source_.asset(g_uri_get_path(uri.get()));
  }
  if (!asset) {
    finish_scheme_request(request, not_found());
    return;
  }
  finish_scheme_request(request, SchemeResponse{200, std::move(asset->mime_type),
                                                std::move(asset->body), std::move(asset->headers)});
}

void AssetScheme::forward(WebKitURISchemeRequest* request, const DevelopmentServer& server) {
  // Left encoded: the path and query go to the server as the page wrote them.
  glib::UriPtr uri(
      g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr));
  const char* host = uri ? g_uri_get_host(uri.get()) : nullptr;
  if (!host || std::string_view(host) != "localhost") {
    finish_scheme_request(request, not_found());
    return;
  }
  std::string target = g_uri_get_path(uri.get());
  if (const char* query = g_uri_get_query(uri.get())) target.append("?").append(query);
  // The session is made at the first forward and reused by every later one from this scheme.
  if (!development_session_) development_session_ = development_session();
  forward_to_development_server(development_session_.get(), request,
                                development_server_address(server.url, target), server.csp);
}

}  // namespace trellis::gtk
