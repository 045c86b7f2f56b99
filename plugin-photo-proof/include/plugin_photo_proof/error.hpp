#pragma once

#include "trellis/plugin_error.hpp"

namespace plugin_photo_proof {

using Error = trellis::PluginError<struct PhotoProofErrorTag>;

}  // namespace plugin_photo_proof
