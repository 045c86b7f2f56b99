#pragma once

#include <expected>
#include <string>

#include "application/app_state.hpp"
#include "trellis/bridge.hpp"

namespace trellis::detail {

// The one access check of the bridge: the allow-list entries that admit the call, or the
// refusal's text.
std::expected<AdmittingEntries, std::string> check_access(AppState& app, const CallHeader& call);

}  // namespace trellis::detail
