/*
 * Reads a Place through the shared record reader, with one field table serving both the object
 * form's keys and the array form's positions, in field order.
 */
#include "plugin_location_visits/models.hpp"

#include "trellis/record_reader.hpp"

namespace plugin_location_visits {
namespace {

constexpr std::array<trellis::RecordField<Place>, 4> place_fields{{
    {"id", &Place::id},
    {"latitude", &Place::latitude},
    {"longitude", &Place::longitude},
    {"radiusMeters", &Place::radiusMeters},
}};

}  // namespace

std::expected<Place, std::string> read_place(const trellis::Json& value) {
  return trellis::read_record(value, "Place", place_fields);
}

}  // namespace plugin_location_visits
