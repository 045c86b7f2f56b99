#pragma once

#include "trellis/invocation.hpp"

namespace trellis::plugins::opener::commands {

// The plug-in's command handler: open_url, open_path, reveal_item_in_dir.
bool handle(Invocation& invocation);

}  // namespace trellis::plugins::opener::commands
