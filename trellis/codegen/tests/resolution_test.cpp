/*
 * Tests permission resolution. manifests() parses a few plug-in manifests and grant() makes a
 * grant for the "main" window. resolve() must turn the grants into allow and deny lists keyed
 * "plugin:NAME|command" plus plug-in scopes, or else fail with an error that names the grant.
 */
#include <gtest/gtest.h>

#include "inputs.hpp"
#include "resolution.hpp"

namespace {

using trellis::codegen::Grant;
using trellis::codegen::Json;
using trellis::codegen::Manifest;

std::map<std::string, Manifest> manifests() {
  std::map<std::string, Manifest> out;
  // "core" reaches "core:x" only through its default list, and "loop" names its own default, so
  // following that default never ends.
  for (const char* text : {
           R"({"key": "core", "commands": [], "default": ["core:x:default"]})",
           R"({"key": "core:x", "commands": ["one", "two_words"], "default": ["allow-one"]})",
           R"({"key": "plain", "commands": ["go"]})",
           R"({"key": "scoped", "commands": ["open"], "default": ["allow-urls"],
               "scoped": [{"identifier": "allow-urls", "allow": [{"url": "a"}], "deny": [{"url": "b"}]}]})",
           R"({"key": "loop", "commands": [], "default": ["loop:default"]})",
       }) {
    auto manifest = trellis::codegen::read_manifest(Json::parse(text), "test");
    EXPECT_TRUE(manifest.has_value()) << manifest.error();
    // The map is keyed by each manifest's key field, for example "core:x".
    out.emplace(manifest->key, *manifest);
  }
  return out;
}

Grant grant(std::string identifier, std::vector<std::string> permissions, bool local,
            std::vector<std::string> remote) {
  Grant g;
  g.identifier = std::move(identifier);
  g.windows = {"main"};
  g.permissions = std::move(permissions);
  g.local = local;
  g.remote_urls = std::move(remote);
  return g;
}

// "core:x:allow-two-words" names the command "two_words", and the test expects the commands of
// manifest "core:x" under "plugin:x|...". Only core:x's commands show up as keys here.
TEST(ResolutionTest, EntriesFollowTheGrantsInIdentifierOrder) {
  // Listed out of order: the grant "a" still comes first.
  const auto resolved = trellis::codegen::resolve(
      manifests(),
      {grant("b", {"core:default", "core:x:allow-two-words", "core:x:deny-two-words"}, false,
             {"https://b.example"}),
       grant("a", {"core:x:default", "core:x:allow-one", "plain:default", "scoped:default"}, true,
             {"https://a.example", "https://a.example/*"})});
  ASSERT_TRUE(resolved.has_value()) << resolved.error();

  std::vector<std::string> keys;
  for (const auto& [key, entries] : resolved->allow_list) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"plugin:x|one", "plugin:x|two_words"}));
  std::vector<std::string> one;
  for (const auto& entry : resolved->allow_list.at("plugin:x|one")) {
    // An entry is either local or carries one remote pattern. Grant "a" is local with two URLs, so
    // it gives three entries; grant "b" is not local and gives its one URL.
    one.push_back(entry.local ? "local" : entry.remote_pattern);
  }
  // Reached twice by "a", once by "b": each grant adds its entries once.
  EXPECT_EQ(one, (std::vector<std::string>{"local", "https://a.example", "https://a.example/*",
                                           "https://b.example"}));
  // "b" both allows and denies two_words; the deny lands in deny_list with one entry, and the key
  // still appears in allow_list.
  ASSERT_EQ(resolved->deny_list.size(), 1u);
  EXPECT_EQ(resolved->deny_list.at("plugin:x|two_words").size(), 1u);
  ASSERT_EQ(resolved->plugin_scopes.size(), 1u);
  // The scoped permission's allow and deny lists reach plugin_scopes as the pair first = allow,
  // second = deny.
  EXPECT_EQ(resolved->plugin_scopes.at("scoped").first, Json::parse(R"([{"url": "a"}])"));
  EXPECT_EQ(resolved->plugin_scopes.at("scoped").second, Json::parse(R"([{"url": "b"}])"));
}

TEST(ResolutionTest, BrokenReferencesStopTheBuild) {
  // Each reference fails in its own way. "missing" and "plain:extra" are unknown manifest keys.
  // "allow-nothing" and "default-" are unknown permissions of a known manifest. "own-permission"
  // has no manifest prefix. "loop:default" refers to itself.
  for (const std::string reference : {"missing:default", "plain:allow-nothing", "own-permission",
                                      "plain:extra:default", "plain:default-", "loop:default"}) {
    const auto resolved =
        trellis::codegen::resolve(manifests(), {grant("g", {reference}, true, {})});
    EXPECT_FALSE(resolved.has_value()) << reference;
  }
}

// The pattern's own message reaches the person building, after the grant that holds it.
TEST(ResolutionTest, ARemoteUrlThatIsNoPatternStopsTheBuild) {
  const auto resolved = trellis::codegen::resolve(
      manifests(), {grant("g", {"plain:default"}, false, {"https://a.example", "/settings"})});
  ASSERT_FALSE(resolved.has_value());
  EXPECT_EQ(resolved.error(),
            R"(grant g: invalid URL pattern "/settings": the pattern gives no protocol)");
}

}  // namespace
