#pragma once

#include <expected>
#include <span>

#include "plugin_audio_session/error.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/command_table.hpp"
#include "trellis/json.hpp"

namespace plugin_audio_session::commands {

std::expected<trellis::Json, Error> begin_playback(const trellis::AppHandle& app);
std::expected<trellis::Json, Error> end_playback(const trellis::AppHandle& app);
std::expected<trellis::Json, Error> begin_recording(const trellis::AppHandle& app);
std::expected<trellis::Json, Error> end_recording(const trellis::AppHandle& app);

// The plug-in's command table, each command run on a task.
std::span<const trellis::CommandEntry> table();

}  // namespace plugin_audio_session::commands
