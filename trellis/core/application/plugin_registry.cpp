/*
 * Sets up and dispatches to plug-ins. setup_one checks a plug-in's settings and wraps any failure
 * in an error that names the plug-in. Each registry method holds the one non-recursive mutex for
 * its whole run, so setup, handlers and `fn` run with the lock held and must not call back into
 * the registry.
 */
#include "plugin_registry.hpp"

#include <algorithm>

#include "trellis/argument_reader.hpp"

namespace trellis::detail {
namespace {

std::expected<void, Error> setup_one(const Plugin& plugin, const AppHandle& app, Json settings) {
  const auto fail = [&](const std::string& reason) {
    return std::unexpected(Error(
        "failed to initialize plugin `" + plugin.name() + "`: " + reason,
        "PluginInitialization(" + debug_quoted(plugin.name()) + ", " + debug_quoted(reason) + ")"));
  };
  // A plug-in that does not accept settings must be given null; any other value fails before its
  // setup runs.
  if (!plugin.accepts_settings() && !settings.is_null()) {
    return fail("invalid settings: " + invalid_type_message(settings, "no settings (null)"));
  }
  auto result = plugin.setup(app, PluginApi{plugin.name(), app, std::move(settings)});
  if (!result) return fail(result.error().text());
  return {};
}

}  // namespace

void PluginRegistry::add(Plugin plugin) {
  std::scoped_lock lock(mutex_);
  // Replacing by name keeps names unique in plugins_. The new plug-in goes to the end, not into
  // the old one's place.
  std::erase_if(plugins_, [&](const Plugin& p) { return p.name() == plugin.name(); });
  plugins_.push_back(std::move(plugin));
}

void PluginRegistry::add_core_area(Plugin area) {
  std::scoped_lock lock(mutex_);
  core_areas_.push_back(std::move(area));
}

std::expected<void, Error> PluginRegistry::setup_all(const AppHandle& app,
                                                     const PluginSettings& settings) {
  std::scoped_lock lock(mutex_);
  for (const Plugin& area : core_areas_) {
    // Core areas are always set up with null settings.
    if (auto result = setup_one(area, app, Json()); !result) return result;
  }
  for (const Plugin& plugin : plugins_) {
    auto entry = settings.find(plugin.name());
    // A plug-in without a settings entry is given null.
    if (auto result = setup_one(plugin, app, entry == settings.end() ? Json() : entry->second);
        !result) {
      return result;
    }
  }
  return {};
}

std::optional<bool> PluginRegistry::handle(std::string_view name, Invocation& invocation) {
  std::scoped_lock lock(mutex_);
  // Plug-ins are searched before core areas, so a plug-in with a core area's name takes that
  // area's invocations.
  for (const auto* list : {&plugins_, &core_areas_}) {
    auto it = std::ranges::find(*list, name, &Plugin::name);
    if (it != list->end()) return it->handle(invocation);
  }
  return std::nullopt;
}

void PluginRegistry::set_app_handler(CommandHandler handler) {
  std::scoped_lock lock(mutex_);
  app_handler_ = std::move(handler);
}

bool PluginRegistry::handle_app(Invocation& invocation) {
  std::scoped_lock lock(mutex_);
  return app_handler_ && app_handler_(invocation);
}

void PluginRegistry::for_each(const std::function<void(const Plugin&)>& fn) {
  std::scoped_lock lock(mutex_);
  for (const Plugin& area : core_areas_) fn(area);
  for (const Plugin& plugin : plugins_) fn(plugin);
}

void PluginRegistry::clear() {
  // The vectors are swapped out under the lock and destroyed after it is released, so plug-in
  // destructors run without the lock held.
  std::vector<Plugin> areas, plugins;
  {
    std::scoped_lock lock(mutex_);
    areas.swap(core_areas_);
    plugins.swap(plugins_);
    app_handler_ = nullptr;
  }
}

}  // namespace trellis::detail
