/*
 * RunOperation runs the shell. It assembles the builder, then builds the context, then hands both
 * to run_application together with the platform runtime factory, and run_application does not
 * return. inner instead reads a context from the generated tables and the given assets.
 */
#include "corvane_os_lib/run.hpp"

#include "corvane_os_generated/context.hpp"
#include "corvane_os_lib/context_thread.hpp"
#include "platform_runtime.hpp"
#include "start_up.hpp"
#include "trellis/codegen/context_reader.hpp"

namespace corvane_os_lib {

std::expected<trellis::ApplicationContext, trellis::Error> RunOperation::inner(
    trellis::AssetTable assets) {
  return trellis::codegen::read_context(corvane_os_generated::context_tables(), assets);
}

void RunOperation::operator()() const {
  trellis::AppBuilder builder = assemble_builder();
  trellis::ApplicationContext context = build_context_on_thread();
  run_application(std::move(builder), &make_platform_runtime, std::move(context));
}

}  // namespace corvane_os_lib
