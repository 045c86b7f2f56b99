#pragma once

#include "trellis/invocation.hpp"

namespace trellis::plugins::deep_link {

// The plug-in's command handler: get_current, is_registered, register, unregister.
bool handle(Invocation& invocation);

}  // namespace trellis::plugins::deep_link
