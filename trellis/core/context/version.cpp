/*
 * Returns the framework's version, taken from TRELLIS_FRAMEWORK_VERSION.
 */
#include "trellis/version.hpp"

namespace trellis {

std::string_view framework_version() {
  return TRELLIS_FRAMEWORK_VERSION;
}

}  // namespace trellis
