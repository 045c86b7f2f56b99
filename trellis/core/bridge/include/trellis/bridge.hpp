#pragma once

#include <expected>
#include <string>

#include "trellis/app_handle.hpp"
#include "trellis/invocation.hpp"
#include "trellis/permissions.hpp"

namespace trellis {

// What a runtime knows of one call from a page before it reads the call's body. The origin and the
// labels come from the engine, never from what the page sent.
struct CallHeader {
  std::string key;            // the command key as the page sent it
  std::string window_label;   // the calling window
  std::string webview_label;  // the calling web view
  PageOrigin origin;
};

// A call that the access check admitted, its body not read yet. Only admit() makes one, so a
// dispatched call has always been checked.
class AdmittedCall {
 public:
  const CallHeader& header() const { return header_; }

 private:
  friend std::expected<AdmittedCall, std::string> admit(const AppHandle& app, CallHeader header);
  friend void dispatch(const AppHandle& app, AdmittedCall call, InvokeBody payload,
                       Responder reply);
  AdmittedCall(CallHeader header, AdmittingEntries acl)
      : header_(std::move(header)), acl_(std::move(acl)) {}

  CallHeader header_;
  AdmittingEntries acl_;
};

// The access check of one call, from its header alone: a runtime asks before it reads the body,
// so that a refused call's body is never touched. Gives the refusal's text ("Command " + key +
// " not allowed by ACL"), which the runtime answers the call with.
std::expected<AdmittedCall, std::string> admit(const AppHandle& app, CallHeader header);

// Dispatches an admitted call with its body; the responder is answered exactly once, now or later.
// "plugin:NAME|CMD" keys go to the plug-in (or core area) NAME, bare keys to the application's
// command handler. Thread-safe: handlers are called one at a time under the registry's lock.
void dispatch(const AppHandle& app, AdmittedCall call, InvokeBody payload, Responder reply);

}  // namespace trellis
