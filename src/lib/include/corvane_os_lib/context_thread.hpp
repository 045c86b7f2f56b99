#pragma once

#include <expected>
#include <functional>

#include "trellis/asset_table.hpp"
#include "trellis/context.hpp"
#include "trellis/error.hpp"

namespace corvane_os_lib {

inline constexpr const char* context_thread_name = "gen-app-context";
inline constexpr std::size_t context_thread_stack_size = 8 * 1024 * 1024;

using ContextBuilder =
    std::move_only_function<std::expected<trellis::ApplicationContext, trellis::Error>(
        trellis::AssetTable)>;

// Runs the builder on the context-building thread (named, with an 8 MiB stack), moving the asset
// table in and the context out, and waits for it. Fatal, with exit status 101: a thread that cannot
// be created, and a builder that fails, with an error or an exception (the thread writes its report
// of the failure to standard error, then this function adds one line of its own). A builder that
// runs out of memory aborts the process instead.
trellis::ApplicationContext build_context_on_thread(ContextBuilder builder,
                                                    trellis::AssetTable assets);

// The program's context: the compiled-in asset table, built by `run.inner` on that thread.
trellis::ApplicationContext build_context_on_thread();

}  // namespace corvane_os_lib
