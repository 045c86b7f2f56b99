/*
 * Gives the desktop PhotoProof handle: `run` answers every method at once with
 * {"available":false}, ignoring method and payload, and `init` only keeps the app handle.
 */
#include "plugin_photo_proof/desktop.hpp"

#include "trellis/async_runtime.hpp"

namespace plugin_photo_proof {

std::future<std::expected<trellis::Json, Error>> PhotoProof::run(std::string_view, Payload) const {
  return trellis::completed<std::expected<trellis::Json, Error>>(
      trellis::Json::object({{"available", false}}));
}

std::expected<PhotoProof, Error> desktop::init(const trellis::AppHandle& app, trellis::PluginApi) {
  return PhotoProof(app);
}

}  // namespace plugin_photo_proof
