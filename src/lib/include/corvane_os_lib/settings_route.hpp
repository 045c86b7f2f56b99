#pragma once

#include "trellis/app_handle.hpp"
#include "trellis/menu.hpp"

namespace corvane_os_lib {

// Brings the `main` window to the front, routes its page to #/settings and emits
// "corvane://settings" with null. Each step is tried whatever became of the one before; nothing is
// reported. Without a `main` window it does nothing.
void open_settings(const trellis::AppHandle& app);

// The application's menu-event listener: `reload` reloads the page of `main` (and nothing more),
// `settings` opens the settings route; every other id does nothing. Main thread.
void handle_menu_event(const trellis::AppHandle& app, const trellis::MenuEvent& event);

}  // namespace corvane_os_lib
