// The record reader on any JSON value, in object and array form, for a record of texts and floats
// and for the capability plug-ins' Place.
#include <array>
#include <cstdlib>
#include <string>

#include "fuzz_input.hpp"
#include "plugin_location_visits/models.hpp"
#include "trellis/record_reader.hpp"

namespace {

struct Entry {
  std::string name;
  double weight = 0;
  std::string note;
};

constexpr std::array<trellis::RecordField<Entry>, 3> entry_fields{{
    {"name", &Entry::name},
    {"weight", &Entry::weight},
    {"note", &Entry::note},
}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto value = trellis::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return 0;
  auto entry = trellis::read_record(*value, "Entry", entry_fields);
  if (entry) {
    // A record read from an array took exactly its fields; one read from an object took its
    // members.
    if (value->is_array() && value->size() != entry_fields.size()) std::abort();
    if (value->is_object() && value->at("name") != entry->name) std::abort();
  } else if (entry.error().empty()) {
    std::abort();
  }
  auto place = plugin_location_visits::read_place(*value);
  if (!place && place.error().empty()) std::abort();
  return 0;
}
