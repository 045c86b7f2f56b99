#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "trellis/bridge.hpp"
#include "trellis/runtime.hpp"

namespace trellis::gtk {

// Where a web view's calls go: its labels and the framework's entry.
struct IpcEndpoint {
  std::string window_label;
  std::string webview_label;
  std::function<void(InvokeRequest, Responder)> invoke;
  Runtime* runtime = nullptr;  // settles answers on its main thread
};

// Answers one request of the ipc scheme exactly once: a call (POST), a CORS preflight (OPTIONS) or
// a refusal. `webview_uri` is the calling web view's current URI. Called on the main thread.
void handle_ipc_request(WebKitURISchemeRequest* request, const std::string& webview_uri,
                        const IpcEndpoint& endpoint);

}  // namespace trellis::gtk
