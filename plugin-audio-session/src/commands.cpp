#include "plugin_audio_session/commands.hpp"

#include "plugin_audio_session/lib.hpp"
#include "trellis/command_arguments.hpp"
#include "trellis/command_table.hpp"

namespace plugin_audio_session::commands {

std::expected<trellis::Json, Error> begin_playback(const trellis::AppHandle& app) {
  return audio_session(app).begin_playback();
}
std::expected<trellis::Json, Error> end_playback(const trellis::AppHandle& app) {
  return audio_session(app).end_playback();
}
std::expected<trellis::Json, Error> begin_recording(const trellis::AppHandle& app) {
  return audio_session(app).begin_recording();
}
std::expected<trellis::Json, Error> end_recording(const trellis::AppHandle& app) {
  return audio_session(app).end_recording();
}

namespace {

using enum trellis::Runs;

constexpr trellis::CommandEntry command_table[] = {
    {"begin_playback", on_a_task, trellis::with_arguments<&begin_playback>},
    {"end_playback", on_a_task, trellis::with_arguments<&end_playback>},
    {"begin_recording", on_a_task, trellis::with_arguments<&begin_recording>},
    {"end_recording", on_a_task, trellis::with_arguments<&end_recording>},
};

}  // namespace

std::span<const trellis::CommandEntry> table() {
  return command_table;
}

}  // namespace plugin_audio_session::commands
