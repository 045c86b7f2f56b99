/*
 * Creates the GTK runtime by passing the configuration to trellis's GTK factory unchanged.
 */
#include "platform_runtime.hpp"

#include "trellis/gtk/gtk_runtime.hpp"

namespace corvane_os_lib {

std::expected<std::unique_ptr<trellis::Runtime>, trellis::Error> make_platform_runtime(
    const trellis::ApplicationConfiguration& config) {
  return trellis::gtk::create_runtime(config);
}

}  // namespace corvane_os_lib
