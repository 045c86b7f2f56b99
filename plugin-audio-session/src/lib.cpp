#include "plugin_audio_session/lib.hpp"

#include "plugin_audio_session/commands.hpp"
#include "trellis/command_table.hpp"

namespace plugin_audio_session {

trellis::Plugin init() {
  return trellis::plugin_with_handle<&desktop::init>(plugin_name, commands::table());
}

const AudioSession& AudioSessionExt::audio_session() const {
  return app.state<AudioSession>();
}

}  // namespace plugin_audio_session
