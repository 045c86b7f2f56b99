#pragma once

#include <string_view>

#include "trellis/plugin.hpp"

// Deep links: the application opened with URLs of its own scheme.
//
// What a page can rely on:
// - When the system opens the running application with URLs of a configured scheme, the plug-in
//   emits "deep-link://new-url" with the list of those URLs (other schemes are dropped; if none is
//   left nothing is emitted), then records them as the current links.
// - `get_current` answers the last such list, or null before any.
// - URLs the program was started with arrive before any page has loaded. They are current at once,
//   and their event is emitted when the first page has finished loading, which may be before that
//   page's listener is in place. A page therefore calls `get_current` once it has loaded and
//   listens for the event for the links that come later; both may carry the same list.
namespace trellis::plugins::deep_link {

inline constexpr std::string_view plugin_name = "deep-link";
inline constexpr std::string_view new_url_event = "deep-link://new-url";

// The plug-in with its standard settings entry {"desktop": {"schemes": [...]}}. The desktop entry
// that declares the application the schemes' handler is the package name + ".desktop".
Plugin init();

}  // namespace trellis::plugins::deep_link
