#pragma once

#include <expected>
#include <memory>

#include "trellis/runtime.hpp"

namespace corvane_os_lib {

// The runtime the shell runs on: the one place that picks the platform.
std::expected<std::unique_ptr<trellis::Runtime>, trellis::Error> make_platform_runtime(
    const trellis::ApplicationConfiguration& config);

}  // namespace corvane_os_lib
