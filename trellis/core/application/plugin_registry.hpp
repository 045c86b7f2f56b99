#pragma once

#include <expected>
#include <mutex>
#include <string_view>
#include <vector>

#include "trellis/context.hpp"
#include "trellis/error.hpp"
#include "trellis/plugin.hpp"

namespace trellis::detail {

// The registered plug-ins in registration order, and the framework's core areas.
class PluginRegistry {
 public:
  // Appends the plug-in; one of the same name registered earlier is removed first.
  void add(Plugin plugin);
  void add_core_area(Plugin area);

  // Sets up the core areas, then each plug-in once, in registration order, with its settings entry.
  // The first failing step stops set-up with an error that names the plug-in.
  std::expected<void, Error> setup_all(const AppHandle& app, const PluginSettings& settings);

  // Hands the invocation to the plug-in or core area `name` under the registry's lock. Gives
  // nullopt when there is none of that name, else whether its handler took the invocation.
  std::optional<bool> handle(std::string_view name, Invocation& invocation);
  void set_app_handler(CommandHandler handler);
  // Hands a bare-key invocation to the application's command handler, under the same lock.
  bool handle_app(Invocation& invocation);
  // Calls `fn` for each plug-in under the lock, core areas first.
  void for_each(const std::function<void(const Plugin&)>& fn);
  void clear();

 private:
  std::mutex mutex_;
  std::vector<Plugin> core_areas_;
  std::vector<Plugin> plugins_;
  CommandHandler app_handler_;
};

}  // namespace trellis::detail
