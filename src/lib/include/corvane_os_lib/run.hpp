#pragma once

#include <expected>

#include "trellis/asset_table.hpp"
#include "trellis/context.hpp"
#include "trellis/error.hpp"

namespace corvane_os_lib {

// `run` is both the start-up operation and the home of its context builder `run::inner`: a function
// object whose static member is the builder, so `corvane_os_lib::run()` starts the program and
// `corvane_os_lib::run.inner(assets)` builds the context.
struct RunOperation {
  // Registers the plug-ins, builds the context on its own thread and hands both to the framework.
  // Never returns: the process ends from within the event loop or with a fatal start-up failure.
  [[noreturn]] void operator()() const;

  // Builds the application context from the compiled-in tables, taking over the asset table.
  // Reads no file and parses no text; a failed check is the error. Runs on the context-building
  // thread.
  static std::expected<trellis::ApplicationContext, trellis::Error> inner(
      trellis::AssetTable assets);
};

inline constexpr RunOperation run{};

}  // namespace corvane_os_lib
