#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>

#include "trellis/argument_reader.hpp"
#include "trellis/command_call.hpp"
#include "trellis/json.hpp"
#include "trellis/runtime.hpp"
#include "trellis/window.hpp"

namespace trellis::areas {

// The argument kind of the window a command addresses: the one under the optional `label`, else
// the calling one.
struct addressed_window {
  static std::expected<Window, CommandError> read(const CommandCall& call);
};

// Answer forms: {x, y}, {width, height} and {name, position, scaleFactor, size, workArea}.
Json position_json(const PhysicalPosition& position);
Json size_json(const PhysicalSize& size);
Json monitor_json(const Monitor& monitor);
Json monitor_or_null(const Monitor* monitor);

// The monitor that holds the larger part of the window, else the primary, else the first one.
const Monitor* monitor_of_window(const WindowState& state, std::span<const Monitor> monitors);
const Monitor* primary_monitor_of(std::span<const Monitor> monitors);
const Monitor* monitor_at(double x, double y, std::span<const Monitor> monitors);

}  // namespace trellis::areas
