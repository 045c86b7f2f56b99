#pragma once

#include <expected>
#include <memory>

#include "trellis/config.hpp"
#include "trellis/error.hpp"
#include "trellis/runtime.hpp"

namespace trellis::gtk {

// The runtime on GTK 3 and WebKitGTK: a GtkApplication under the application identifier, whose
// loop runs on the calling thread (the main thread). Fails when the identifier is not a valid
// application id. The display is opened by the run, once the command line has been read: a display
// that cannot be opened is the run's failure. Call on the main thread.
std::expected<std::unique_ptr<Runtime>, Error> create_runtime(
    const ApplicationConfiguration& config);

}  // namespace trellis::gtk
