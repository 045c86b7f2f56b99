#pragma once

#include "trellis/argument_reader.hpp"
#include "trellis/invocation.hpp"

namespace trellis {

// What a command reads while it runs: the web view that called it (and through it the
// application) and the call's arguments. It lasts as long as the command's run.
struct CommandCall {
  const WebviewRef& webview;
  const CommandArgs& args;
};

}  // namespace trellis
