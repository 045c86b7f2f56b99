#pragma once

#include <string_view>

#include <optional>
#include <string>

#include "trellis/plugin.hpp"

// Opens paths and URLs with the system's default application.
namespace trellis::plugins::opener {

inline constexpr std::string_view plugin_name = "opener";

class Builder {
 public:
  // Links clicked in the page with target "_blank" (or with Control or Shift held) whose scheme is
  // http, https, mailto or tel open with the default application instead of in the window.
  Builder& open_js_links_on_click(bool on) {
    open_js_links_on_click_ = on;
    return *this;
  }
  Plugin build() const;

 private:
  bool open_js_links_on_click_ = false;
};

// The page script that hands clicked links to `open_url`; nullopt until it is written.
std::optional<std::string> clicked_links_script();

}  // namespace trellis::plugins::opener
