#pragma once

// STAND-IN until the compiled-in context lands: its build_context_on_thread() (the context built by
// run.inner on its 8 MiB thread) replaces this header and stand_in_context.cpp.

#include "trellis/context.hpp"

namespace corvane_os_lib {

trellis::ApplicationContext build_context_on_thread();

}  // namespace corvane_os_lib
