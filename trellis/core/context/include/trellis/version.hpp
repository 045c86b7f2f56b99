#pragma once

#include <string_view>

namespace trellis {

// The framework's own version, which the page reads with the application area's
// `trellis_version`; the framework is released with the project, so it is the project's version.
std::string_view framework_version();

}  // namespace trellis
