#pragma once

#include "trellis/asset_table.hpp"
#include "trellis/codegen/tables.hpp"
#include "trellis/context.hpp"

namespace corvane_os_lib::detail {

// Assembles the application context from compiled-in tables and compiles its patterns. A failed
// check (a permission reference, a pattern) throws, after releasing what was made so far.
trellis::ApplicationContext build_context(const trellis::codegen::ContextTables& tables,
                                          trellis::AssetTable assets);

}  // namespace corvane_os_lib::detail
