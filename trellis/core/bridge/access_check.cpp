#include "access_check.hpp"

namespace trellis::detail {

std::expected<AdmittingEntries, std::string> check_access(AppState& app, const CallHeader& call) {
  return app.context.authority.resolve_access(
      AccessRequest{call.key, call.window_label, call.webview_label, call.origin});
}

}  // namespace trellis::detail
