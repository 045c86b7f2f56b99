#pragma once

#include <expected>
#include <string>
#include <vector>

#include "trellis/json.hpp"

namespace plugin_location_visits {

// A circle to watch, named by the page's id; read from the page's JSON and never written.
struct Place {
  std::string id;
  double latitude = 0;
  double longitude = 0;
  double radiusMeters = 0;
};

// Reads one place from a JSON object of its fields or a four-element array of them in field
// order; the error is the reader's message.
std::expected<Place, std::string> read_place(const trellis::Json& value);

// Request records, filled from the command's arguments in field order.
struct ConfigureRequest {
  std::string token;
  std::string url;
};

struct SetPlacesRequest {
  std::vector<Place> places;
};

}  // namespace plugin_location_visits
