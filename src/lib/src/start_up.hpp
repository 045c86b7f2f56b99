#pragma once

#include "trellis/app.hpp"
#include "trellis/runtime.hpp"

namespace corvane_os_lib {

// The application builder with the shell's registrations, in their fixed order.
trellis::AppBuilder assemble_builder();

// Hands the builder and the context to the framework's run operation. Never returns: the loop ends
// the process, or a failure before the loop starts stops it with "error while running Corvane OS: "
// + the error's debug text.
[[noreturn]] void run_application(trellis::AppBuilder builder,
                                  const trellis::RuntimeFactory& make_runtime,
                                  trellis::ApplicationContext context);

}  // namespace corvane_os_lib
