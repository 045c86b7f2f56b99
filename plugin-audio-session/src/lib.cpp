#include "plugin_audio_session/lib.hpp"

#include "plugin_audio_session/commands.hpp"
#include "trellis/command_table.hpp"

namespace plugin_audio_session {

trellis::Plugin init() {
  return trellis::build_or_exit(std::move(trellis::PluginBuilder(std::string(plugin_name))
                                              .invoke_handler(&commands::handle)
                                              .setup(&trellis::store_handle_setup<&desktop::init>)));
}

const AudioSession& AudioSessionExt::audio_session() const { return app.state<AudioSession>(); }

}  // namespace plugin_audio_session
