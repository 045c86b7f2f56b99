/*
 * Checks how the location-visits commands read their arguments, through the headless runner,
 * comparing each result with the answer or failure text the case expects. The desktop run answers
 * the same text for every command, so any accepted call answers {"available":false}. The cases
 * therefore pin down argument reading: configure's two strings and set_places's list of places in
 * object or array form. A second test reads one place in each form and checks that both give the
 * same fields.
 */
#include <gtest/gtest.h>

#include "plugin_location_visits/lib.hpp"
#include "trellis/headless/command_case.hpp"

namespace {

using trellis::headless::answers;
using trellis::headless::CommandCase;
using trellis::headless::fails;

// The one answer every accepted call gives on this build.
constexpr auto available = R"({"available":false})";

// Worked cases: with token null and url 7, only token is named, because it is read first. Both a
// null places and a single place map fail as expected a sequence, while a null, number or string
// element fails as expected struct Place. A four-field array that is too short reports the 4
// elements wanted, but one that is too long says only fewer elements. In the three-place list, the
// first place reads and the second lacks radiusMeters, so the third is never reached.
const CommandCase cases[] = {
    // configure: token before url, both required strings whose content is not examined.
    {"configure", R"({"token":"","url":""})", answers(available)},
    {"configure", R"({"url":"https://x.example"})",
     fails("invalid args `token` for command `configure`: command configure missing required key "
           "token")},
    {"configure", R"({"token":"t","url":7})",
     fails("invalid args `url` for command `configure`: invalid type: integer `7`, expected a "
           "string")},
    {"configure", R"({"token":null,"url":7})",
     fails("invalid args `token` for command `configure`: invalid type: null, expected a string")},

    // places itself: a required sequence.
    {"set_places", R"({"places":[]})", answers(available)},
    {"set_places", R"({})",
     fails("invalid args `places` for command `set_places`: command set_places missing required "
           "key places")},
    {"set_places", R"({"places":null})",
     fails("invalid args `places` for command `set_places`: invalid type: null, expected a "
           "sequence")},
    {"set_places", R"({"places":{"id":"a","latitude":1,"longitude":2,"radiusMeters":3}})",
     fails(
         "invalid args `places` for command `set_places`: invalid type: map, expected a sequence")},

    // Accepted places: integers as floats, both forms in one list, out-of-range values, repeated
    // ids,
    // other members whatever their values.
    {"set_places", R"({"places":[{"id":"home","latitude":48,"longitude":-2,"radiusMeters":150}]})",
     answers(available)},
    {"set_places",
     R"({"places":[{"id":"a","latitude":1.5,"longitude":2,"radiusMeters":3},["a",1000,-180.5,-1],["",0,-0,1e300]]})",
     answers(available)},
    {"set_places",
     R"({"places":[{"id":"a","latitude":1,"longitude":2,"radiusMeters":3,"name":{},"note":null,"radius":"x","ID":5}]})",
     answers(available)},

    // Object form: missing fields in field order, after every member of a wrong kind.
    {"set_places", R"({"places":[{"id":"a","latitude":1,"longitude":2,"radius_meters":3}]})",
     fails("invalid args `places` for command `set_places`: missing field `radiusMeters`")},
    {"set_places", R"({"places":[{"id":"a","latitude":1,"longitude":2,"RadiusMeters":3}]})",
     fails("invalid args `places` for command `set_places`: missing field `radiusMeters`")},
    {"set_places", R"({"places":[{"id":"a","longitude":2,"radiusMeters":3}]})",
     fails("invalid args `places` for command `set_places`: missing field `latitude`")},
    {"set_places", R"({"places":[{"latitude":"north","longitude":2,"radiusMeters":3}]})",
     fails(
         R"(invalid args `places` for command `set_places`: invalid type: string "north", expected f64)")},
    {"set_places", R"({"places":[{"radiusMeters":null,"latitude":1}]})",
     fails("invalid args `places` for command `set_places`: invalid type: null, expected f64")},
    {"set_places", R"({"places":[{"id":5,"latitude":1,"longitude":2,"radiusMeters":3}]})",
     fails("invalid args `places` for command `set_places`: invalid type: integer `5`, expected a "
           "string")},
    {"set_places", R"({"places":[{}]})",
     fails("invalid args `places` for command `set_places`: missing field `id`")},
    // A key repeated in the JSON text counts once, with its last value.
    {"set_places",
     R"({"places":[{"id":"a","latitude":"x","latitude":1,"longitude":2,"radiusMeters":3}]})",
     answers(available)},
    {"set_places",
     R"({"places":[{"id":"a","latitude":1,"latitude":"x","longitude":2,"radiusMeters":3}]})",
     fails(
         R"(invalid args `places` for command `set_places`: invalid type: string "x", expected f64)")},

    // Array form: each present element's kind before the length.
    {"set_places", R"({"places":[[]]})",
     fails("invalid args `places` for command `set_places`: invalid length 0, expected struct "
           "Place with 4 elements")},
    {"set_places", R"({"places":[["a",1,2]]})",
     fails("invalid args `places` for command `set_places`: invalid length 3, expected struct "
           "Place with 4 elements")},
    {"set_places", R"({"places":[["a",1,2,3,4]]})",
     fails("invalid args `places` for command `set_places`: invalid length 5, expected fewer "
           "elements in array")},
    {"set_places", R"({"places":[[1,2,3,4]]})",
     fails("invalid args `places` for command `set_places`: invalid type: integer `1`, expected a "
           "string")},
    {"set_places", R"({"places":[["a","b"]]})",
     fails(
         R"(invalid args `places` for command `set_places`: invalid type: string "b", expected f64)")},
    {"set_places", R"({"places":[["a",1,2,true,5]]})",
     fails("invalid args `places` for command `set_places`: invalid type: boolean `true`, expected "
           "f64")},

    // Elements that are neither form.
    {"set_places", R"({"places":[null]})",
     fails("invalid args `places` for command `set_places`: invalid type: null, expected struct "
           "Place")},
    {"set_places", R"({"places":[2.5]})",
     fails("invalid args `places` for command `set_places`: invalid type: floating point `2.5`, "
           "expected struct Place")},
    {"set_places", R"({"places":["home"]})",
     fails(
         R"(invalid args `places` for command `set_places`: invalid type: string "home", expected struct Place)")},

    // The first faulty place fails the whole list with its own message, naming no position.
    {"set_places", R"({"places":[["a",1,2,3],{"id":"b","latitude":1,"longitude":2},["c",1,2,3]]})",
     fails("invalid args `places` for command `set_places`: missing field `radiusMeters`")},
};

// Each element of cases becomes one instance of the test below.
class LocationVisitsArguments : public ::testing::TestWithParam<CommandCase> {};

TEST_P(LocationVisitsArguments, AnswersOrNamesTheFirstUnreadableArgument) {
  // The plug-in comes from a fresh init() call for each case, and the result must equal the
  // expected answer or failure text exactly.
  EXPECT_EQ(trellis::headless::call_alone(plugin_location_visits::init(), GetParam()),
            GetParam().answer);
}

// ValuesIn runs the cases in table order as separate instances.
INSTANTIATE_TEST_SUITE_P(Cases, LocationVisitsArguments, ::testing::ValuesIn(cases));

// Both forms give the same place, the integers converted to floats.
TEST(PlaceReader, ObjectAndArrayFormsReadTheSamePlace) {
  // Members given in reverse order show that the object form matches by key, not by position.
  const auto object = plugin_location_visits::read_place(
      *trellis::parse_json(R"({"radiusMeters":150,"longitude":-2,"latitude":48.5,"id":"home"})"));
  // The array form takes the same values by position: id, latitude, longitude, radiusMeters.
  const auto array =
      plugin_location_visits::read_place(*trellis::parse_json(R"(["home",48.5,-2,150])"));
  // On failure, the reader's message is streamed out so the broken form is visible.
  ASSERT_TRUE(object.has_value()) << object.error();
  ASSERT_TRUE(array.has_value()) << array.error();
  // The integers -2 and 150 must come back as the doubles -2.0 and 150.0 from both readers.
  for (const auto& place : {*object, *array}) {
    EXPECT_EQ(place.id, "home");
    EXPECT_EQ(place.latitude, 48.5);
    EXPECT_EQ(place.longitude, -2.0);
    EXPECT_EQ(place.radiusMeters, 150.0);
  }
}

}  // namespace
