#pragma once

#include <webkit2/webkit2.h>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "trellis/bridge.hpp"
#include "trellis/main_thread.hpp"

namespace trellis::gtk {

// Where a web view's calls go: its labels and the framework's entry.
struct IpcEndpoint {
  std::string window_label;
  std::string webview_label;
  std::function<std::expected<AdmittedCall, std::string>(CallHeader)> admit;
  std::function<void(AdmittedCall, InvokeBody, Responder)> invoke;
  MainThread* main_thread = nullptr;  // settles answers on its main thread
};

// The origins of one web view's calls, as call_origin gives them from the request's Origin header
// and the web view's URI. The last one is kept with the two texts it was made from: a page calls
// again and again from one address, and comparing the texts costs less than reading the URI again.
class CallOriginReader {
 public:
  std::expected<PageOrigin, std::string> read(std::optional<std::string_view> origin_header,
                                              std::string_view webview_uri);

 private:
  struct Last {
    std::string origin_header;
    std::string webview_uri;
    PageOrigin origin;
  };
  std::optional<Last> last_;
};

// The ipc scheme of one web view. Made once with the web view; used on the main thread.
class IpcScheme {
 public:
  explicit IpcScheme(IpcEndpoint endpoint);

  // Answers one request exactly once: a call (POST), a CORS preflight (OPTIONS) or a refusal.
  // `webview_uri` is the calling web view's current URI.
  void handle(WebKitURISchemeRequest* request, std::string_view webview_uri);

 private:
  // Shared with the calls whose body is still being read or whose answer is still to come.
  std::shared_ptr<const IpcEndpoint> endpoint_;
  CallOriginReader origins_;
};

}  // namespace trellis::gtk
