#pragma once

#include "trellis/plugin_error.hpp"

namespace plugin_audio_session {

using Error = trellis::PluginError<struct AudioSessionErrorTag>;

}  // namespace plugin_audio_session
