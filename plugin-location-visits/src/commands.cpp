/*
 * Maps each location-visits command to one call of the handle's run method. Each call passes the
 * command name in lower camel case and, for configure and set_places, the request record as
 * payload. run hands back a future, and each wrapper waits on it with get() before returning the
 * answer. The table reads token and url as required strings and places as a required list whose
 * elements go through read_place; every entry runs on a task.
 */
#include "plugin_location_visits/commands.hpp"

#include "plugin_location_visits/lib.hpp"
#include "trellis/command_arguments.hpp"
#include "trellis/command_table.hpp"

namespace plugin_location_visits::commands {

// An empty brace list makes the payload hold std::monostate, its first alternative.
std::expected<Json, Error> status(const AppHandle& app) {
  return location_visits(app).run("status", {}).get();
}

std::expected<Json, Error> request_when_in_use(const AppHandle& app) {
  return location_visits(app).run("requestWhenInUse", {}).get();
}

std::expected<Json, Error> request_always(const AppHandle& app) {
  return location_visits(app).run("requestAlways", {}).get();
}

std::expected<Json, Error> current_location(const AppHandle& app) {
  return location_visits(app).run("currentLocation", {}).get();
}

std::expected<Json, Error> configure(const AppHandle& app, std::string token, std::string url) {
  return location_visits(app)
      .run("configure", ConfigureRequest{std::move(token), std::move(url)})
      .get();
}

std::expected<Json, Error> set_places(const AppHandle& app, std::vector<Place> places) {
  return location_visits(app).run("setPlaces", SetPlacesRequest{std::move(places)}).get();
}

std::expected<Json, Error> disable(const AppHandle& app) {
  return location_visits(app).run("disable", {}).get();
}

std::expected<Json, Error> open_settings(const AppHandle& app) {
  return location_visits(app).run("openSettings", {}).get();
}

namespace {

using trellis::required_records;
using trellis::required_string;
using trellis::with_arguments;

using enum trellis::Runs;

// required_records fails the whole list at the first place read_place rejects, passing on that
// place's own message.
constexpr trellis::CommandEntry command_table[] = {
    {"status", on_a_task, with_arguments<&status>},
    {"request_when_in_use", on_a_task, with_arguments<&request_when_in_use>},
    {"request_always", on_a_task, with_arguments<&request_always>},
    {"current_location", on_a_task, with_arguments<&current_location>},
    {"configure", on_a_task,
     with_arguments<&configure, required_string<"token">, required_string<"url">>},
    {"set_places", on_a_task, with_arguments<&set_places, required_records<"places", &read_place>>},
    {"disable", on_a_task, with_arguments<&disable>},
    {"open_settings", on_a_task, with_arguments<&open_settings>},
};

}  // namespace

std::span<const trellis::CommandEntry> table() {
  return command_table;
}

}  // namespace plugin_location_visits::commands
