#include "area_commands.hpp"
#include "area_resources.hpp"
#include "core_areas.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/resource_table.hpp"

namespace trellis::areas {
namespace {

constexpr std::string_view area_name = "tray";

// A tray icon as the page made it. This desktop build shows none (it has no status-notifier host),
// so the record only keeps the icon's id; the setters check the record and change nothing visible.
struct TrayResource final : Resource {
  std::string id;
};

std::expected<std::optional<std::string>, std::string> read_tray_id(const Json& options) {
  if (options.is_null()) return std::nullopt;
  if (!options.is_object())
    return std::unexpected(invalid_type_message(options, "tray icon options (a map)"));
  auto id = options.find("id");
  if (id == options.end() || id->is_null()) return std::nullopt;
  if (!id->is_string()) return std::unexpected("`id`: " + invalid_type_message(*id, "a string"));
  return id->get<std::string>();
}

CommandAnswer new_tray(const Invocation& call, const CommandArgs& args) {
  auto options = args.optional_value("options");
  if (!options) return failed(std::move(options.error()));
  auto id = read_tray_id(*options);
  if (!id) return failed(invalid_args(args, "options", id.error()));
  ResourceTable& resources = call.webview.app.resources();
  if (*id && resources.find_named(**id) != 0) {
    return failed("a tray icon with the id `" + **id + "` exists");
  }
  auto tray = std::make_shared<TrayResource>();
  const std::uint32_t rid = resources.add(tray);
  // The core areas' handlers run one at a time, so no other call sees the record before its id.
  tray->id = id->value_or("tray-" + std::to_string(rid));
  resources.name(rid, tray->id);
  return Json::array({rid, tray->id});
}

CommandAnswer get_by_id(const Invocation& call, const CommandArgs& args) {
  auto id = args.required_string("id");
  if (!id) return failed(std::move(id.error()));
  const std::uint32_t rid = call.webview.app.resources().find_named(*id);
  if (rid == 0) return nullptr;
  return rid;
}

CommandAnswer remove_by_id(const Invocation& call, const CommandArgs& args) {
  auto id = args.required_string("id");
  if (!id) return failed(std::move(id.error()));
  ResourceTable& resources = call.webview.app.resources();
  if (const std::uint32_t rid = resources.find_named(*id); rid != 0) resources.close(rid);
  return nullptr;
}

CommandAnswer setter(const Invocation& call, const CommandArgs& args) {
  auto tray = read_resource<TrayResource>(call, args, "a tray icon");
  if (!tray) return failed(tray.error());
  return nullptr;
}

constexpr AreaCommand commands[] = {
    {"new", &new_tray},
    {"get_by_id", &get_by_id},
    {"remove_by_id", &remove_by_id},
    {"set_icon", &setter},
    {"set_menu", &setter},
    {"set_tooltip", &setter},
    {"set_title", &setter},
    {"set_visible", &setter},
    {"set_temp_dir_path", &setter},
    {"set_icon_as_template", &setter},
    {"set_icon_with_as_template", &setter},
    {"set_show_menu_on_left_click", &setter},
};

}  // namespace

Plugin tray_area() {
  return area_plugin(area_name, commands);
}

}  // namespace trellis::areas
