#pragma once

#include <expected>
#include <memory>

#include "trellis/config.hpp"
#include "trellis/error.hpp"
#include "trellis/runtime.hpp"

namespace trellis::gtk {

// The runtime on GTK 3 and WebKitGTK: a GtkApplication under the application identifier, whose
// loop runs on the calling thread (the main thread). Fails when no display can be opened or the
// identifier is not a valid application id. Call on the main thread.
std::expected<std::unique_ptr<Runtime>, Error> create_runtime(
    const ApplicationConfiguration& config);

}  // namespace trellis::gtk
