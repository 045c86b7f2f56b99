#pragma once

#include <string>

#include "trellis/app_handle.hpp"
#include "trellis/invocation.hpp"
#include "trellis/permissions.hpp"

namespace trellis {

// One call from a page, as the runtime received it. The origin and the labels come from the
// engine, never from what the page sent.
struct InvokeRequest {
  std::string key;            // the command key as the page sent it
  std::string window_label;   // the calling window
  std::string webview_label;  // the calling web view
  PageOrigin origin;
  InvokeBody payload;
};

// Checks, then dispatches one call; the responder is answered exactly once, now or later.
// "plugin:NAME|CMD" keys go to the plug-in (or core area) NAME, bare keys to the application's
// command handler. Thread-safe: handlers are called one at a time under the registry's lock.
void dispatch(const AppHandle& app, InvokeRequest request, Responder reply);

}  // namespace trellis
