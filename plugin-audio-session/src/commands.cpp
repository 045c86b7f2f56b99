#include "plugin_audio_session/commands.hpp"

#include "plugin_audio_session/lib.hpp"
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

constexpr trellis::CommandEntry command_table[] = {
    {"begin_playback", trellis::command_body<&trellis::without_arguments<&begin_playback>>},
    {"end_playback", trellis::command_body<&trellis::without_arguments<&end_playback>>},
    {"begin_recording", trellis::command_body<&trellis::without_arguments<&begin_recording>>},
    {"end_recording", trellis::command_body<&trellis::without_arguments<&end_recording>>},
};

}  // namespace

bool handle(trellis::Invocation& invocation) {
  return trellis::handle_from_table(plugin_name, command_table, invocation);
}

}  // namespace plugin_audio_session::commands
