#pragma once

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "trellis/assets.hpp"
#include "trellis/development_server.hpp"
#include "trellis/glib/holders.hpp"

namespace trellis::gtk {

// Where a web view's local pages come from.
struct AssetSource {
  // The application's own, by path ("/index.html"); nullopt: not found.
  std::function<std::optional<AssetResponse>(std::string_view path)> asset;
  // A development build's server of the local pages, asked instead of `asset`.
  std::optional<DevelopmentServer> development_server;
};

// The trellis scheme of one web view: the application's local pages, on the host `localhost`.
// Made once with the web view; used on the main thread.
class AssetScheme {
 public:
  explicit AssetScheme(AssetSource source);

  // Registers the scheme on a web view's context, as a local scheme: no remote page can load or
  // frame the application's own pages. Its requests go to `scheme`, and are not found once it is
  // gone.
  static void register_on(WebKitWebContext* context, std::weak_ptr<AssetScheme> scheme);

  // Answers one request exactly once.
  void handle(WebKitURISchemeRequest* request);

 private:
  void forward(WebKitURISchemeRequest* request, const DevelopmentServer& server);

  AssetSource source_;
  glib::ObjectPtr<SoupSession> development_session_;  // made at the first request for it
};

}  // namespace trellis::gtk
