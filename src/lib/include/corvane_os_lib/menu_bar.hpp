#pragma once

#include <expected>

#include "trellis/app_handle.hpp"
#include "trellis/error.hpp"
#include "trellis/menu.hpp"

namespace corvane_os_lib {

// The shell's menu bar: the application submenu (titled with the product name), Edit, View and
// Window, with the custom items `settings` and `reload`; the Window submenu is registered as the
// windows menu. The first failed menu operation ends it with its error. Main thread.
std::expected<trellis::MenuRef, trellis::Error> build_menu(const trellis::AppHandle& app);

// The application's setup step: builds the bar and installs it as the application menu. On an
// error nothing is installed.
std::expected<void, trellis::Error> setup_app(const trellis::AppHandle& app);

}  // namespace corvane_os_lib
