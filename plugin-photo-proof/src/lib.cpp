/*
 * Builds the plug-in registration from `desktop::init` and the command table; `photo_proof()`
 * reads the PhotoProof kept in the application state.
 */
#include "plugin_photo_proof/lib.hpp"

#include "plugin_photo_proof/commands.hpp"
#include "trellis/command_table.hpp"

namespace plugin_photo_proof {

trellis::Plugin init() {
  return trellis::plugin_with_handle<&desktop::init>(plugin_name, commands::table());
}

const PhotoProof& PhotoProofExt::photo_proof() const {
  return app.state<PhotoProof>();
}

}  // namespace plugin_photo_proof
