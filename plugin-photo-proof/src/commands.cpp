/*
 * Each command looks up the PhotoProof handle held in the application state, packs its arguments
 * into the matching request record, calls `run` with the lower-camel-case method name and waits
 * for the future. The table below maps the snake-case names the page calls onto these functions.
 * It also names each argument's JSON key and type, and that order decides which bad argument a
 * failed read reports first.
 */
#include "plugin_photo_proof/commands.hpp"

#include "plugin_photo_proof/lib.hpp"
#include "trellis/command_arguments.hpp"
#include "trellis/command_table.hpp"

namespace plugin_photo_proof::commands {

std::expected<Json, Error> status(const AppHandle& app) {
  // `get` waits here for the handle's future, so each command returns only a finished answer or
  // error.
  return photo_proof(app).run("status", {}).get();
}

std::expected<Json, Error> capture(const AppHandle& app, std::optional<std::uint32_t> max_dimension,
                                   std::optional<double> quality) {
  // Neither value is range-checked; a missing key and a null both arrive as an empty optional, as
  // the test cases show.
  return photo_proof(app).run("capture", CaptureRequest{max_dimension, quality}).get();
}

std::expected<Json, Error> attest(const AppHandle& app, std::string challenge) {
  return photo_proof(app).run("attest", ChallengeRequest{std::move(challenge)}).get();
}

std::expected<Json, Error> confirm_attested(const AppHandle& app, std::string key_id) {
  return photo_proof(app).run("confirmAttested", KeyRequest{std::move(key_id)}).get();
}

std::expected<Json, Error> assert_photo(const AppHandle& app, std::string capture_id,
                                        std::string challenge) {
  // AssertRequest's fields are captureId then challenge, the same order as the function's
  // parameters.
  return photo_proof(app)
      .run("assertPhoto", AssertRequest{std::move(capture_id), std::move(challenge)})
      .get();
}

std::expected<Json, Error> reset_key(const AppHandle& app) {
  return photo_proof(app).run("resetKey", {}).get();
}

std::expected<Json, Error> discard(const AppHandle& app, std::optional<std::string> capture_id) {
  return photo_proof(app).run("discard", DiscardRequest{std::move(capture_id)}).get();
}

std::expected<Json, Error> open_settings(const AppHandle& app) {
  return photo_proof(app).run("openSettings", {}).get();
}

namespace {

using trellis::optional_f64;
using trellis::optional_string;
using trellis::optional_u32;
using trellis::required_string;
using trellis::with_arguments;

using enum trellis::Runs;

// The page must use these snake-case names (e.g. `confirm_attested`), though `run` gets lower
// camel case. Keys are matched exactly, so `keyid` or `key_id` is not read as `keyId`.
constexpr trellis::CommandEntry command_table[] = {
    {"status", on_a_task, with_arguments<&status>},
    {"capture", on_a_task,
     with_arguments<&capture, optional_u32<"maxDimension">, optional_f64<"quality">>},
    {"attest", on_a_task, with_arguments<&attest, required_string<"challenge">>},
    {"confirm_attested", on_a_task, with_arguments<&confirm_attested, required_string<"keyId">>},
    {"assert_photo", on_a_task,
     with_arguments<&assert_photo, required_string<"captureId">, required_string<"challenge">>},
    {"reset_key", on_a_task, with_arguments<&reset_key>},
    {"discard", on_a_task, with_arguments<&discard, optional_string<"captureId">>},
    {"open_settings", on_a_task, with_arguments<&open_settings>},
};

}  // namespace

// The span views a static constexpr array, so it stays valid for the whole program.
std::span<const trellis::CommandEntry> table() {
  return command_table;
}

}  // namespace plugin_photo_proof::commands
