#pragma once

#include "trellis/app.hpp"

namespace trellis::areas {

// Registers the framework's command areas on the builder, as core areas, in this order: event,
// window, menu, app, path, image, resources, tray, webview. The page's bridge script listens for
// events through the event area, so every application that shows pages needs them.
AppBuilder& add_all(AppBuilder& builder);

}  // namespace trellis::areas
