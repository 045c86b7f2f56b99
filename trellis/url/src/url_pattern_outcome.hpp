#pragma once

#include <expected>
#include <string>

namespace trellis::detail {

// The inside of URL pattern compiling reports a failure as its reason; the public API wraps it
// into a `UrlPatternError` together with the pattern's text.
template <class T>
using Outcome = std::expected<T, std::string>;

inline std::unexpected<std::string> fail(std::string reason) {
  return std::unexpected(std::move(reason));
}

}  // namespace trellis::detail
