#include "plugin_audio_session/desktop.hpp"

namespace plugin_audio_session {

trellis::Json AudioSession::inactive() {
  trellis::Json answer = trellis::Json::object();
  answer["active"] = false;
  return answer;
}

std::expected<AudioSession, Error> desktop::init(const trellis::AppHandle& app,
                                                 trellis::PluginApi) {
  return AudioSession(app);
}

}  // namespace plugin_audio_session
