#pragma once

#include <expected>

#include "trellis/asset_table.hpp"
#include "trellis/codegen/tables.hpp"
#include "trellis/context.hpp"
#include "trellis/error.hpp"

namespace trellis::codegen {

// Assembles the application context from the generator's tables, taking over the asset table.
// The permission references and the label and URL patterns are checked again as they are made;
// the first that fails is the error.
std::expected<ApplicationContext, Error> read_context(const ContextTables& tables,
                                                      AssetTable assets);

}  // namespace trellis::codegen
