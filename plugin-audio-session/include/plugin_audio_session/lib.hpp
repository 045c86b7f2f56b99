#pragma once

#include <string_view>

#include "plugin_audio_session/desktop.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/plugin.hpp"

namespace plugin_audio_session {

inline constexpr std::string_view plugin_name = "audio-session";

// The plug-in for registration: its name, command handler and setup step.
trellis::Plugin init();

// The accessor, offered on the application handle by wrapping it:
// AudioSessionExt{app}.audio_session().
struct AudioSessionExt {
  const trellis::AppHandle& app;
  const AudioSession& audio_session() const;
};

inline const AudioSession& audio_session(const trellis::AppHandle& app) {
  return AudioSessionExt{app}.audio_session();
}

}  // namespace plugin_audio_session
