// Builds the context the way start-up does, with one permission reference of the inline grant
// replaced by the form named on the command line, or with the builder's memory running out
// ("out-of-memory"); prints "window created" if building succeeds.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "corvane_os_generated/context.hpp"
#include "corvane_os_lib/context_thread.hpp"
#include "trellis/codegen/context_reader.hpp"

int main(int argc, char** argv) {
  const std::string variant = argc > 1 ? argv[1] : "";
  std::string replacement;
  if (variant == "second-colon") {
    replacement = "healthkit:extra:default";
  } else if (variant == "trailing-dash") {
    replacement = "healthkit:default-";
  } else if (variant == "too-long") {
    replacement = "healthkit:" + std::string(117 - 10, 'a');
  } else if (variant == "longest") {
    replacement = "healthkit:" + std::string(116 - 10, 'a');  // the form allows it
  } else if (variant != "valid" && variant != "out-of-memory") {
    std::fprintf(stderr, "unknown variant\n");
    return 2;
  }

  trellis::codegen::ContextTables tables = corvane_os_generated::context_tables();
  std::vector<trellis::codegen::GrantRow> grants(tables.grants.begin(), tables.grants.end());
  std::vector<std::string_view> references(grants.back().permissions.begin(),
                                           grants.back().permissions.end());
  if (!replacement.empty()) references[4] = replacement;
  grants.back().permissions = references;
  tables.grants = grants;

  auto context = corvane_os_lib::build_context_on_thread(
      [&](trellis::AssetTable assets) {
        if (variant == "out-of-memory") throw std::bad_alloc();
        return trellis::codegen::read_context(tables, assets);
      },
      corvane_os_generated::asset_table());
  std::printf("window created: %s\n", context.config.app.windows.front().label.c_str());
  return 0;
}
