// A small program on the GTK runtime for what the shell's own end-to-end tests cannot show:
//   runtime-probe local-page   a window on the application's embedded page; the page's findings come
//                              back through an application command, are printed, and the probe quits
//   runtime-probe setup-fails  the application's setup step fails
#include <cstdio>
#include <map>
#include <memory>
#include <string_view>

#include "trellis/app.hpp"
#include "trellis/fatal.hpp"
#include "trellis/gtk/gtk_runtime.hpp"

namespace {

constexpr char page[] = R"html(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>probe</title></head><body><script>
(async () => {
  const violations = [];
  document.addEventListener("securitypolicyviolation", (event) => violations.push(event.violatedDirective));
  const object = document.createElement("object");
  object.data = "data:text/plain,x";
  document.body.appendChild(object);
  const base = document.createElement("base");
  base.href = "https://elsewhere.example/";
  document.head.appendChild(base);
  await new Promise((resolve) => setTimeout(resolve, 500));
  const missing = await new Promise((resolve) => {
    const script = document.createElement("script");
    script.onload = () => resolve("loaded");
    script.onerror = () => resolve("not found");
    script.src = "trellis://localhost/missing.js";
    document.head.appendChild(script);
  });
  const theme = await window.__TRELLIS__.invoke("plugin:window|theme");
  await window.__TRELLIS__.invoke("report", { origin: location.origin, violations: violations.sort(), missing, theme });
})();
</script></body></html>
)html";

class PageAssets final : public trellis::AssetProvider {
 public:
  std::optional<std::string> get(std::string_view path) const override {
    if (path == "/index.html") return std::string(page);
    return std::nullopt;
  }
  std::vector<std::string> paths() const override { return {"/index.html"}; }
  std::vector<std::string> csp_hashes(std::string_view) const override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc == 2 ? argv[1] : "";
  if (mode != "local-page" && mode != "setup-fails") {
    std::fprintf(stderr, "usage: runtime-probe local-page|setup-fails\n");
    return 2;
  }
  trellis::ApplicationContext context;
  context.config.identifier = "example.corvane.runtime-probe";
  trellis::WindowSettings window;
  window.url = trellis::WindowUrl::app("index.html");
  window.title = "probe";
  context.config.app.windows.push_back(window);
  context.config.app.security.csp = "object-src 'none'; base-uri 'self'; frame-ancestors 'self'";
  context.package_info.name = "probe";
  context.assets = std::make_unique<PageAssets>();

  trellis::AppBuilder builder;
  builder.invoke_handler([](trellis::Invocation& call) {
    if (call.command != "report") return false;
    const auto* findings = std::get_if<trellis::Json>(&call.payload);
    std::printf("REPORT %s\n", findings ? findings->dump().c_str() : "raw bytes");
    std::fflush(stdout);
    call.reply.respond(trellis::InvokeResponse::resolve("null"));
    call.webview.app.runtime().quit(0);
    return true;
  });
  if (mode == "setup-fails") {
    builder.setup([](const trellis::AppHandle&) -> std::expected<void, trellis::Error> {
      return std::unexpected(trellis::Error("no menu bar"));
    });
  }
  auto ran = std::move(builder).run(&trellis::gtk::create_runtime, std::move(context));
  trellis::exit_with_failure("error while running the probe: " + ran.error().debug());
}
