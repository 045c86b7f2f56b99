#pragma once

#include <expected>
#include <string>
#include <utility>

#include "trellis/permission_authority.hpp"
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

class AdmittedCall;

namespace detail {
std::expected<AdmittedCall, std::string> check_access(const AccessPolicy& policy,
                                                      CallHeader header);
}

// A call that the access check admitted, its body not read yet. Only the access check makes one,
// so a dispatched call has always been checked.
class AdmittedCall {
 public:
  const CallHeader& header() const { return header_; }
  // The header and the allow-list entries that admitted the call, for handing the call on.
  std::pair<CallHeader, AdmittingEntries> release() && {
    return {std::move(header_), std::move(acl_)};
  }

 private:
  friend std::expected<AdmittedCall, std::string> detail::check_access(const AccessPolicy& policy,
                                                                       CallHeader header);
  AdmittedCall(CallHeader header, AdmittingEntries acl)
      : header_(std::move(header)), acl_(std::move(acl)) {}

  CallHeader header_;
  AdmittingEntries acl_;
};

}  // namespace trellis
