#include "access_check.hpp"

namespace trellis::detail {

std::expected<AdmittingEntries, std::string> check_access(AppState& app,
                                                          const InvokeRequest& request) {
  return app.context.authority.resolve_access(
      AccessRequest{request.key, request.window_label, request.webview_label, request.origin});
}

}  // namespace trellis::detail
