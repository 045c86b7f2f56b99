#pragma once

#include <expected>
#include <future>
#include <string_view>
#include <variant>

#include "plugin_photo_proof/error.hpp"
#include "plugin_photo_proof/models.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/json.hpp"
#include "trellis/plugin.hpp"

namespace plugin_photo_proof {

// What a command hands to `run`: nothing, or its request record.
using Payload = std::variant<std::monostate, CaptureRequest, ChallengeRequest, KeyRequest,
                             AssertRequest, DiscardRequest>;

// The plug-in handle. The desktop cannot capture or attest photos: `run` answers
// {"available":false} for every method and drops the payload unread.
class PhotoProof {
 public:
  explicit PhotoProof(trellis::AppHandle app) : app_(std::move(app)) {}

  // The bridge operation; `method` is the command name in lower camel case.
  std::future<std::expected<trellis::Json, Error>> run(std::string_view method,
                                                       Payload payload) const;

 private:
  trellis::AppHandle app_;
};

namespace desktop {
std::expected<PhotoProof, Error> init(const trellis::AppHandle& app, trellis::PluginApi api);
}  // namespace desktop

}  // namespace plugin_photo_proof
