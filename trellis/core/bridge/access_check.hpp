#pragma once

#include <expected>
#include <string>

#include "trellis/call_header.hpp"
#include "trellis/permission_authority.hpp"

namespace trellis::detail {

// The one access check of the bridge: the call admitted with the allow-list entries that admit
// it, or the refusal's text.
std::expected<AdmittedCall, std::string> check_access(const AccessPolicy& policy,
                                                      CallHeader header);

}  // namespace trellis::detail
