#include "area_resources.hpp"
#include "core_areas.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/command_arguments.hpp"
#include "trellis/command_error.hpp"
#include "trellis/command_table.hpp"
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

CommandAnswer new_tray(const AppHandle& app, const std::optional<std::string>& id) {
  ResourceTable& resources = app.resources();
  if (id && resources.find_named(*id) != 0) {
    return failed("a tray icon with the id `" + *id + "` exists");
  }
  auto tray = std::make_shared<TrayResource>();
  const std::uint32_t rid = resources.add(tray);
  // The core areas' handlers run one at a time, so no other call sees the record before its id.
  tray->id = id.value_or("tray-" + std::to_string(rid));
  resources.name(rid, tray->id);
  return Json::array({rid, tray->id});
}

CommandAnswer get_by_id(const AppHandle& app, const std::string& id) {
  const std::uint32_t rid = app.resources().find_named(id);
  if (rid == 0) return nullptr;
  return rid;
}

CommandAnswer remove_by_id(const AppHandle& app, const std::string& id) {
  ResourceTable& resources = app.resources();
  if (const std::uint32_t rid = resources.find_named(id); rid != 0) resources.close(rid);
  return nullptr;
}

CommandAnswer setter(const AppHandle&, const std::shared_ptr<TrayResource>&) {
  return nullptr;
}

using enum Runs;
constexpr auto set = &with_arguments<&setter, held_resource<TrayResource, "a tray icon">>;

constexpr CommandEntry commands[] = {
    {"new", at_once, with_arguments<&new_tray, optional_record<"options", &read_tray_id>>},
    {"get_by_id", at_once, with_arguments<&get_by_id, required_string<"id">>},
    {"remove_by_id", at_once, with_arguments<&remove_by_id, required_string<"id">>},
    {"set_icon", at_once, set},
    {"set_menu", at_once, set},
    {"set_tooltip", at_once, set},
    {"set_title", at_once, set},
    {"set_visible", at_once, set},
    {"set_temp_dir_path", at_once, set},
    {"set_icon_as_template", at_once, set},
    {"set_icon_with_as_template", at_once, set},
    {"set_show_menu_on_left_click", at_once, set},
};

}  // namespace

Plugin tray_area() {
  return build_or_exit(plugin_over_table(area_name, commands));
}

}  // namespace trellis::areas
