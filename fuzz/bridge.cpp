// The command bridge as a whole: a call's key and body, from a chosen page and window, read as the
// bridge reads a call's body and dispatched through the headless runtime's bridge, against the
// program's compiled-in permission set. The plug-ins that reach the desktop (notifications,
// opening URLs and files, the calendar file) are stood in for by probes that echo their call.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "corvane_os_generated/context.hpp"
#include "corvane_os_lib/menu_bar.hpp"
#include "corvane_os_lib/run.hpp"
#include "corvane_os_lib/settings_route.hpp"
#include "corvane_os_lib/shell_plugins.hpp"
#include "fuzz_input.hpp"
#include "trellis/areas/areas.hpp"
#include "trellis/asset_table.hpp"
#include "trellis/fatal.hpp"
#include "trellis/headless/headless_app.hpp"

namespace {

using trellis::PageOrigin;

const std::string live(corvane_os_generated::corvane_live_origin);

const std::array<PageOrigin, 6> origins{
    PageOrigin::local("trellis://localhost/index.html"),
    PageOrigin::remote(live + "/"),
    PageOrigin::remote(live + "/dashboard?tab=1#top"),
    PageOrigin::remote("https://elsewhere.example/"),
    PageOrigin::remote(live + ".elsewhere.example/"),
    PageOrigin::local("trellis://localhost/"),
};
constexpr std::array<std::string_view, 2> windows{"main", "other"};
// The shell's plug-ins that would reach the disk or the desktop, by name: each is replaced by a
// probe of that name.
constexpr std::array<std::string_view, 3> probed{"sql", "notification", "opener"};
constexpr std::array<std::string_view, 4> content_types{
    "application/json", "application/octet-stream", "application/json; charset=utf-8",
    "text/plain"};

bool echo(trellis::Invocation& invocation) {
  trellis::Json call{{"command", invocation.command}, {"admitted_by", invocation.acl.size()}};
  if (const auto* json = std::get_if<trellis::Json>(&invocation.payload)) call["payload"] = *json;
  auto text = trellis::write_json(call);
  invocation.reply.respond(text ? trellis::InvokeResponse::resolve(std::move(*text))
                                : trellis::InvokeResponse::reject_text(text.error()));
  return true;
}

// The program's context, built once: building it compiles every pattern of the permission set,
// which would cost more than the call. Each input's application gets a copy that shares the
// (immutable) authority.
trellis::ApplicationContext program_context() {
  static const trellis::ApplicationContext built =
      corvane_os_lib::run.inner(corvane_os_generated::asset_table()).value();
  return trellis::ApplicationContext{
      .config = built.config,
      .package_info = built.package_info,
      .default_window_icon = built.default_window_icon,
      .authority = built.authority,
      .assets = std::make_unique<trellis::EmbeddedAssets>(corvane_os_generated::asset_table()),
  };
}

trellis::AppBuilder shell_builder() {
  trellis::AppBuilder builder;
  trellis::areas::add_all(builder);
  for (const corvane_os_lib::PluginMaker make : corvane_os_lib::shell_plugins()) {
    trellis::Plugin plugin = make();
    if (std::ranges::find(probed, plugin.name()) == probed.end()) {
      builder.plugin(std::move(plugin));
    } else {
      builder.plugin(trellis::build_or_exit(std::move(
          trellis::PluginBuilder(plugin.name()).invoke_handler(&echo).accept_settings())));
    }
  }
  builder.invoke_handler([](trellis::Invocation& invocation) {
    return invocation.command == "save_and_open_ics" && echo(invocation);
  });
  builder.setup(&corvane_os_lib::setup_app);
  builder.on_menu_event(&corvane_os_lib::handle_menu_event);
  return builder;
}

}  // namespace

// Byte 1 chooses the calling page (of `origins`), byte 2 the window, byte 3 the body's content
// type; the command key follows up to a newline, and the rest is the body.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane_fuzz::FuzzInput input(data, size);
  const PageOrigin& origin = origins[input.choice(origins.size())];
  const std::string_view window = windows[input.choice(windows.size())];
  const std::string_view content_type = content_types[input.choice(content_types.size())];
  const std::string_view key = input.until('\n');

  auto app = trellis::headless::HeadlessApp::start(shell_builder(), program_context());
  if (!app) std::abort();
  const auto answer = app->call_with_body(
      trellis::headless::Call{std::string(key), {}, std::string(window), "main", origin},
      input.rest(), content_type);
  // Every answer, resolved or rejected, is JSON.
  if (!trellis::parse_json(answer.json)) std::abort();
  app->runtime().pump();
  return 0;
}
