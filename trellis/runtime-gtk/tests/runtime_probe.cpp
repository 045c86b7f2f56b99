// A small program on the GTK runtime for what the shell's own end-to-end tests cannot show:
//   runtime-probe local-page   a window on the application's embedded page; the page's findings
//                              come back through an application command, are printed, and the
//                              probe quits
//   runtime-probe setup-fails  the application's setup step fails
//   runtime-probe dev-server   a window on the application's local page, with the development
//                              server at http://localhost:3000/; the page that comes reports itself
#include <cstdio>
#include <map>
#include <memory>
#include <string_view>

#include "trellis/app.hpp"
#include "trellis/areas/areas.hpp"
#include "trellis/fatal.hpp"
#include "trellis/gtk/gtk_runtime.hpp"
#include "trellis/label_pattern.hpp"
#include "trellis/permission_authority.hpp"
#include "trellis/plugin.hpp"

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

// What the page that loads reports, whichever it is: the embedded page, the development server's
// or the error page that stands for an unreachable server. The theme query is admitted from local
// pages only; the base element shows whether the page got the window's content-security policy.
constexpr char report_script[] = R"js(
window.addEventListener("load", async () => {
  const base = document.createElement("base");
  base.href = "https://elsewhere.example/";
  document.head.appendChild(base);
  const policy = document.baseURI.startsWith("https://elsewhere.example/") ? "none" : "base-uri kept";
  let theme;
  try {
    theme = await window.__TRELLIS__.invoke("plugin:window|theme");
  } catch (error) {
    theme = String(error);
  }
  await window.__TRELLIS__.invoke("report",
      { title: document.title, origin: location.origin, script: window.probeScript || "none", theme, policy });
});
)js";

constexpr char embedded_page[] =
    "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
    "<title>embedded page</title></head><body></body></html>\n";

class PageAssets final : public trellis::AssetProvider {
 public:
  explicit PageAssets(std::string_view index) : index_(index) {}
  std::optional<std::string> get(std::string_view path) const override {
    if (path == "/index.html") return std::string(index_);
    return std::nullopt;
  }

 private:
  std::string_view index_;
};

// Admits the window theme query from local pages of the window `main` only.
trellis::AccessPolicy local_pages_only() {
  trellis::ResolvedPermissions resolved;
  std::vector<trellis::LabelPattern> main_window;
  main_window.push_back(*trellis::LabelPattern::compile("main"));
  resolved.allow_list["plugin:window|theme"].push_back(trellis::AllowedCommand{
      trellis::CallOrigin::local(), std::move(main_window), {}, std::nullopt});
  return trellis::AccessPolicy::checked_by(trellis::PermissionAuthority({}, std::move(resolved)));
}

}  // namespace

int main(int argc, char** argv) {
  // What follows the mode is GApplication's and GTK's, which read it from the process's command
  // line.
  const std::string_view mode = argc >= 2 ? argv[1] : "";
  if (mode != "local-page" && mode != "setup-fails" && mode != "dev-server") {
    std::fprintf(stderr,
                 "usage: runtime-probe local-page|setup-fails|dev-server [GTK-OPTION...]\n");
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
  context.assets = std::make_unique<PageAssets>(page);

  trellis::AppBuilder builder;
  trellis::areas::add_all(builder);
  if (mode == "dev-server") {
    context.config.build.dev_url = "http://localhost:3000/";
    context.assets = std::make_unique<PageAssets>(embedded_page);
    context.authority = local_pages_only();
    builder.plugin(
        trellis::build_or_exit(trellis::PluginBuilder("probe").page_script(report_script)));
  }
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
  const trellis::Error failure =
      std::move(builder).run(&trellis::gtk::create_runtime, std::move(context));
  trellis::exit_with_failure("error while running the probe: " + failure.debug());
}
