#include "access_check.hpp"

namespace trellis::detail {

std::expected<std::vector<AllowedCommand>, std::string> check_access(AppState&,
                                                                     const InvokeRequest&) {
  // No permission set is compiled in yet: every call is admitted.
  return std::vector<AllowedCommand>{};
}

}  // namespace trellis::detail
