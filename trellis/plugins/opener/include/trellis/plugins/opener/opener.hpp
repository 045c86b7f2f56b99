#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "trellis/app_handle.hpp"
#include "trellis/error.hpp"
#include "trellis/plugin.hpp"

namespace trellis::plugins::opener {

inline constexpr std::string_view plugin_name = "opener";

// Hands paths and URLs to the desktop's applications. Opening starts the application and returns
// without waiting for it. `with` names an application by its desktop id
// ("org.example.App.desktop"); without it the desktop's default application for the path's type or
// the URL's scheme is used.
class Opener {
 public:
  std::expected<void, Error> open_path(const std::string& path,
                                       std::optional<std::string> with) const;
  std::expected<void, Error> open_url(const std::string& url,
                                      std::optional<std::string> with) const;
  // Shows the item selected in a file manager when one is running; otherwise opens its directory.
  std::expected<void, Error> reveal_item_in_dir(const std::string& path) const;
};

// The accessor on the application handle: OpenerExt{app}.opener(). The plug-in's setup step stores
// the Opener; asking before that throws StateNotManaged.
struct OpenerExt {
  const AppHandle& app;
  const Opener& opener() const;
};

inline const Opener& opener(const AppHandle& app) {
  return OpenerExt{app}.opener();
}

class Builder {
 public:
  // Adds the page script that sends clicks on external links (http, https, mailto, tel) to the
  // desktop instead of navigating the web view.
  Builder& open_js_links_on_click(bool on);
  // Stops the process as every plug-in constructor does when the framework refuses the plug-in.
  Plugin build();

 private:
  bool open_js_links_on_click_ = false;
};

}  // namespace trellis::plugins::opener
