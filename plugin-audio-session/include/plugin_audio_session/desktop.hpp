#pragma once

#include <expected>

#include "plugin_audio_session/error.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/json.hpp"
#include "trellis/plugin.hpp"

namespace plugin_audio_session {

// The plug-in handle. On the desktop there is no audio session to control: every operation answers
// {"active":false} and nothing is remembered.
class AudioSession {
 public:
  explicit AudioSession(trellis::AppHandle app) : app_(std::move(app)) {}

  std::expected<trellis::Json, Error> begin_playback() const { return inactive(); }
  std::expected<trellis::Json, Error> end_playback() const { return inactive(); }
  std::expected<trellis::Json, Error> begin_recording() const { return inactive(); }
  std::expected<trellis::Json, Error> end_recording() const { return inactive(); }

 private:
  static trellis::Json inactive();
  trellis::AppHandle app_;
};

namespace desktop {
std::expected<AudioSession, Error> init(const trellis::AppHandle& app, trellis::PluginApi api);
}  // namespace desktop

}  // namespace plugin_audio_session
