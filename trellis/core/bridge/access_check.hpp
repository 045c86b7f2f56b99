#pragma once

#include <expected>
#include <vector>

#include "application/app_state.hpp"
#include "trellis/bridge.hpp"

namespace trellis::detail {

// The one access check of the bridge: the allow-list entries that admit the call, or the
// refusal's text.
std::expected<AdmittingEntries, std::string> check_access(AppState& app,
                                                          const InvokeRequest& request);

}  // namespace trellis::detail
