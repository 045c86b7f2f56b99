// STAND-IN until the compiled-in context lands: a small hand-made context with the `main` window,
// the content-security policy and one embedded page. Built into each program with its own
// CORVANE_LIVE_ORIGIN and CORVANE_APP_IDENTIFIER.

#include "stand_in_context.hpp"

#include <map>
#include <memory>

#ifndef CORVANE_LIVE_ORIGIN
#error "CORVANE_LIVE_ORIGIN must be defined by the build"
#endif
#ifndef CORVANE_APP_IDENTIFIER
#error "CORVANE_APP_IDENTIFIER must be defined by the build"
#endif

namespace corvane_os_lib {
namespace {

// Asset provider over an in-memory map that holds one page, with no CSP hashes for any path.
class InMemoryAssets final : public trellis::AssetProvider {
 public:
  // std::less<> makes the map transparent, so a string_view is looked up without building a
  // string; an unknown path gives nullopt.
  std::optional<std::string> get(std::string_view path) const override {
    auto it = assets_.find(path);
    if (it == assets_.end()) return std::nullopt;
    return it->second;
  }
  // Paths come back in the map's sorted order.
  std::vector<std::string> paths() const override {
    std::vector<std::string> paths;
    for (const auto& [path, _] : assets_) paths.push_back(path);
    return paths;
  }
  std::vector<std::string> csp_hashes(std::string_view) const override { return {}; }

 private:
  std::map<std::string, std::string, std::less<>> assets_{
      {"/index.html",
       "<!doctype html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\"><title>Corvane</title></head>\n"
       "<!-- Never shown: the window starts on the live origin. -->\n<body></body>\n</html>\n"}};
};

}  // namespace

// Fills the configuration: name, version, and an identifier taken from the build macro. It adds
// one window, "main", opened on the external live origin plus "/", centred at 1280×820 with a
// minimum of 1024×700. It also sets the CSP, the plugin settings, the package information, and the
// in-memory assets.
trellis::ApplicationContext build_context_on_thread() {
  trellis::ApplicationContext context;
  trellis::ApplicationConfiguration& config = context.config;
  config.product_name = "Corvane";
  config.version = "0.3.2";
  config.identifier = CORVANE_APP_IDENTIFIER;

  trellis::WindowSettings main;
  main.label = "main";
  main.url = trellis::WindowUrl::external(std::string(CORVANE_LIVE_ORIGIN) + "/");
  main.center = true;
  main.width = 1280;
  main.height = 820;
  main.min_width = 1024;
  main.min_height = 700;
  main.title = "Corvane";
  main.theme = trellis::Theme::dark;
  config.app.windows.push_back(std::move(main));
  config.app.security.csp = "object-src 'none'; base-uri 'self'; frame-ancestors 'self'";

  // Registers the "corvane" URL scheme for the desktop deep-link plugin.
  config.plugins["deep-link"] = trellis::Json::parse(R"({"desktop":{"schemes":["corvane"]}})");
  // The updater is switched off, with no endpoints.
  config.plugins["updater"] = trellis::Json::parse(R"({"active":false,"endpoints":[]})");

  context.package_info = {"Corvane", "0.3.2", "Corvane Labs", "Corvane OS desktop shell", "corvane-os"};
  context.assets = std::make_unique<InMemoryAssets>();
  return context;
}

}  // namespace corvane_os_lib
