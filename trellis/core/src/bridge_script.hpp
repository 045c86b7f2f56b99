#pragma once

#include <string_view>

namespace trellis::detail {

// The page side of the command bridge: defines window.__TRELLIS__ (invoke, transformCallback,
// listen, unlisten).
std::string_view bridge_script();

}  // namespace trellis::detail
