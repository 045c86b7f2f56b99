#pragma once

#include "trellis/invocation.hpp"

namespace trellis::plugins::sql {

// The plug-in's command handler.
bool handle(Invocation& invocation);

}  // namespace trellis::plugins::sql
