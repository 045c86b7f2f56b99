/*
 * Asks the policy to resolve the header's key, labels and origin. A refusal's text passes through;
 * otherwise the header is paired with what admitted it.
 */
#include "access_check.hpp"

namespace trellis::detail {

std::expected<AdmittedCall, std::string> check_access(const AccessPolicy& policy,
                                                      CallHeader header) {
  auto admitted = policy.resolve_access(
      AccessRequest{header.key, header.window_label, header.webview_label, header.origin});
  if (!admitted) return std::unexpected(std::move(admitted.error()));
  return AdmittedCall(std::move(header), std::move(*admitted));
}

}  // namespace trellis::detail
