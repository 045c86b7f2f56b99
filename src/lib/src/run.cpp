#include "corvane_os_lib/run.hpp"

#include "platform_runtime.hpp"
#include "corvane_os_lib/context_thread.hpp"
#include "start_up.hpp"

namespace corvane_os_lib {

void RunOperation::operator()() const {
  trellis::AppBuilder builder = assemble_builder();
  trellis::ApplicationContext context = build_context_on_thread();
  run_application(std::move(builder), &make_platform_runtime, std::move(context));
}

}  // namespace corvane_os_lib
