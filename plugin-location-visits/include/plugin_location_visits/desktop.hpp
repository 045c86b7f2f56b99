#pragma once

#include <expected>
#include <future>
#include <string_view>
#include <variant>

#include "plugin_location_visits/error.hpp"
#include "plugin_location_visits/models.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/json.hpp"
#include "trellis/plugin.hpp"

namespace plugin_location_visits {

// What a command hands to `run`: nothing, or its request record.
using Payload = std::variant<std::monostate, ConfigureRequest, SetPlacesRequest>;

// The plug-in handle. The desktop has no visit monitoring: `run` answers {"available":false} for
// every method and drops the payload unread.
class LocationVisits {
 public:
  explicit LocationVisits(trellis::AppHandle app) : app_(std::move(app)) {}

  // The bridge operation; `method` is the command name in lower camel case.
  std::future<std::expected<trellis::Json, Error>> run(std::string_view method,
                                                       Payload payload) const;

 private:
  trellis::AppHandle app_;
};

namespace desktop {
std::expected<LocationVisits, Error> init(const trellis::AppHandle& app, trellis::PluginApi api);
}  // namespace desktop

}  // namespace plugin_location_visits
