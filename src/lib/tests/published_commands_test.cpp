// The published plug-ins that the shell registers, called through the bridge: every command of
// their manifests reaches its handler when nothing checks the call, and the shipped grants admit
// from the live page exactly the commands they grant.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "corvane_os_generated/context.hpp"
#include "corvane_os_lib/context_thread.hpp"
#include "start_up.hpp"
#include "test_desktop.hpp"
#include "trellis/headless/headless_app.hpp"

namespace {

using trellis::InvokeResponse;
using trellis::PageOrigin;
using trellis::headless::Call;
using trellis::headless::HeadlessApp;

const std::string live(corvane_os_generated::corvane_live_origin);
constexpr const char* published[] = {"sql", "notification", "haptics", "deep-link"};

// "plugin:NAME|CMD" for every command that the compiled-in manifests of the four plug-ins name.
std::vector<std::string> manifest_keys() {
  const auto context = corvane_os_lib::build_context_on_thread();
  std::vector<std::string> keys;
  for (const char* plugin : published) {
    std::set<std::string> commands;
    const auto& manifest = context.authority.authority()->manifests().at(plugin);
    for (const auto& [identifier, permission] : manifest.permissions) {
      commands.insert(permission.allowed_commands.begin(), permission.allowed_commands.end());
    }
    for (const std::string& command : commands)
      keys.push_back("plugin:" + std::string(plugin) + "|" + command);
  }
  return keys;
}

std::string not_found(const std::string& key) {
  return "Command " + key + " not found";
}
std::string refused(const std::string& key) {
  return "Command " + key + " not allowed by ACL";
}

class PublishedCommands : public testing::Test {
 protected:
  // The test desktop: no session bus and no desktop of the machine's.
  void SetUp() override { trellis::plugins::opener::test_support::TestDesktop::get(); }

  static InvokeResponse call(HeadlessApp& app, const std::string& key, PageOrigin origin) {
    return app.call(Call{key, trellis::Json::object(), "main", "main", std::move(origin)});
  }
};

TEST_F(PublishedCommands, EveryCommandReachesItsHandlerWhenNothingChecks) {
  const auto keys = manifest_keys();
  ASSERT_FALSE(keys.empty());
  // The default context admits every call.
  auto app = HeadlessApp::build(corvane_os_lib::assemble_builder(), trellis::ApplicationContext{});
  ASSERT_TRUE(app.has_value()) << app.error().text();
  for (const std::string& key : keys) {
    const auto answer = call(*app, key, PageOrigin::remote(live + "/"));
    EXPECT_NE(answer, InvokeResponse::reject_text(not_found(key))) << key;
    EXPECT_NE(answer, InvokeResponse::reject_text(refused(key))) << key;
  }
}

TEST_F(PublishedCommands, TheLivePageGetsWhatTheGrantsGive) {
  auto app = HeadlessApp::build(corvane_os_lib::assemble_builder(),
                                corvane_os_lib::build_context_on_thread());
  ASSERT_TRUE(app.has_value()) << app.error().text();
  int admitted_notification = 0;
  for (const std::string& key : manifest_keys()) {
    const bool granted =
        key.starts_with("plugin:notification|") || key == "plugin:deep-link|get_current";
    const auto answer = call(*app, key, PageOrigin::remote(live + "/dashboard"));
    if (granted) {
      EXPECT_NE(answer, InvokeResponse::reject_text(refused(key))) << key;
      EXPECT_NE(answer, InvokeResponse::reject_text(not_found(key))) << key;
      admitted_notification += key.starts_with("plugin:notification|");
    } else {
      EXPECT_EQ(answer, InvokeResponse::reject_text(refused(key))) << key;
    }
  }
  EXPECT_EQ(admitted_notification, 16);
  EXPECT_EQ(call(*app, "plugin:deep-link|get_current", PageOrigin::remote(live + "/")),
            InvokeResponse::resolve("null"));
}

}  // namespace
