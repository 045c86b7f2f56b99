// The argument reader on any payload: every kind of read of every key of a JSON payload (and of
// keys it lacks), and of a raw payload, answers a value or the invalid-arguments text.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.hpp"
#include "plugin_location_visits/models.hpp"
#include "trellis/argument_reader.hpp"

namespace {

constexpr std::string_view command = "fuzzed";

template <class T>
void expect_read_or_message(const std::expected<T, trellis::CommandError>& read,
                            std::string_view key) {
  if (read) return;
  const std::string prefix =
      "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: ";
  if (!read.error().text.starts_with(prefix)) std::abort();
}

void read_every_kind(const trellis::CommandArgs& args, std::string_view key) {
  expect_read_or_message(args.required_string(key), key);
  expect_read_or_message(args.required_u32(key), key);
  expect_read_or_message(args.optional_u32(key), key);
  expect_read_or_message(args.optional_value(key), key);
  expect_read_or_message(args.optional_f64(key), key);
  expect_read_or_message(args.required_f64(key), key);
  expect_read_or_message(args.optional_strings(key), key);
  expect_read_or_message(args.required_strings(key), key);
  expect_read_or_message(args.optional_string(key), key);
  expect_read_or_message(args.optional_bool(key), key);
  expect_read_or_message(args.required_bool(key), key);
  expect_read_or_message(args.required_values(key), key);
  expect_read_or_message(args.required_record(key, &plugin_location_visits::read_place), key);
  expect_read_or_message(args.required_records(key, &plugin_location_visits::read_place), key);
  expect_read_or_message(args.optional_record(key, &plugin_location_visits::read_place), key);
}

}  // namespace

// The first byte chooses the payload: '0' JSON text (the rest), '1' raw bytes (the rest).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane_fuzz::FuzzInput input(data, size);
  const bool raw = input.choice(2) == 1;
  const std::string_view rest = input.rest();
  trellis::InvokeBody payload = trellis::RawBytes(rest.begin(), rest.end());
  if (!raw) {
    auto json = trellis::parse_json(rest);
    if (!json) return 0;
    payload = std::move(*json);
  }
  const trellis::CommandArgs args("fuzz", command, payload);
  std::vector<std::string> keys{"", "a", "places"};
  if (const auto* json = std::get_if<trellis::Json>(&payload); json && json->is_object()) {
    for (const auto& [key, value] : json->items()) keys.push_back(key);
  }
  for (const std::string& key : keys) read_every_kind(args, key);
  return 0;
}
