#pragma once

#include <expected>

#include "plugin_audio_session/error.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/invocation.hpp"
#include "trellis/json.hpp"

namespace plugin_audio_session::commands {

std::expected<trellis::Json, Error> begin_playback(const trellis::AppHandle& app);
std::expected<trellis::Json, Error> end_playback(const trellis::AppHandle& app);
std::expected<trellis::Json, Error> begin_recording(const trellis::AppHandle& app);
std::expected<trellis::Json, Error> end_recording(const trellis::AppHandle& app);

// The plug-in's command handler.
bool handle(trellis::Invocation& invocation);

}  // namespace plugin_audio_session::commands
