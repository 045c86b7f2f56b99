/*
 * Test helpers: an asset provider backed by a map, a ready-made application context, and a builder
 * that already has the framework's areas.
 */
#pragma once

#include <map>
#include <memory>
#include <string>

#include "trellis/app.hpp"
#include "trellis/areas/areas.hpp"
#include "trellis/context.hpp"

namespace trellis::testing {

// Serves assets from a fixed map. A path looked up that is not a key gives nullopt.
class MapAssets final : public AssetProvider {
 public:
  explicit MapAssets(std::map<std::string, std::string, std::less<>> assets)
      : assets_(std::move(assets)) {}
  std::optional<std::string> get(std::string_view path) const override {
    auto it = assets_.find(path);
    return it == assets_.end() ? std::nullopt : std::optional<std::string>(it->second);
  }

 private:
  // std::less<> lets get look up a string_view without building a string first.
  std::map<std::string, std::string, std::less<>> assets_;
};

// A context with one window `main` on a remote page, dark, and one embedded page.
inline ApplicationContext context_with_main_window() {
  ApplicationConfiguration config;
  config.product_name = "Corvane";
  config.identifier = "example.corvane.desktop";
  WindowSettings main;
  main.url = WindowUrl::external("https://app.corvane.example/");
  main.title = "Corvane";
  main.theme = Theme::dark;
  config.app.windows.push_back(main);
  config.app.security.csp = "object-src 'none'; base-uri 'self'; frame-ancestors 'self'";
  return ApplicationContext{
      .config = std::move(config),
      .package_info = {.name = "Corvane"},
      .assets = std::make_unique<MapAssets>(std::map<std::string, std::string, std::less<>>{
          {"/index.html", "<!doctype html><title>Corvane</title>"}, {"/app.js", "void 0;"}}),
  };
}

// A builder with the framework's command areas, as every application has them.
inline AppBuilder builder_with_areas() {
  // add_all registers the framework's command areas on the builder before it is returned.
  AppBuilder builder;
  areas::add_all(builder);
  return builder;
}

}  // namespace trellis::testing
