#pragma once

#include "trellis/invocation.hpp"

namespace trellis::plugins::notification {

// The plug-in's command handler.
bool handle(Invocation& invocation);

}  // namespace trellis::plugins::notification
