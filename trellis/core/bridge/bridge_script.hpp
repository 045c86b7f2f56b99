#pragma once

#include <string_view>

namespace trellis::detail {

// The page side of the command bridge: defines window.__TRELLIS__ (invoke, transformCallback,
// listen, unlisten), and makes the frame's fetch and XMLHttpRequest send no Blob towards ipc:.
std::string_view bridge_script();

}  // namespace trellis::detail
