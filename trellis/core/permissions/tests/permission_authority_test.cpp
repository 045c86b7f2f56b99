// Rules of the access check that the shipped permission set does not reach: the deny list,
// web-view patterns, wildcard labels, application manifests and the allow-all policy.
#include <gtest/gtest.h>

#include "trellis/permission_authority.hpp"

namespace {

using trellis::AccessRequest;
using trellis::AllowedCommand;
using trellis::PageOrigin;

std::vector<trellis::LabelPattern> labels(std::initializer_list<const char*> patterns) {
  std::vector<trellis::LabelPattern> out;
  for (const char* pattern : patterns) out.push_back(*trellis::LabelPattern::compile(pattern));
  return out;
}

AllowedCommand local(std::initializer_list<const char*> windows,
                     std::initializer_list<const char*> webviews = {}) {
  return {trellis::CallOrigin::local(), labels(windows), labels(webviews), std::nullopt};
}

class PermissionAuthorityTest : public testing::Test {
 protected:
  static trellis::PermissionAuthority make(bool has_app_manifest) {
    trellis::ResolvedPermissions resolved;
    resolved.allow_list["plugin:a|both"] = {local({"main"})};
    resolved.deny_list["plugin:a|both"] = {local({"main"})};
    resolved.allow_list["plugin:a|by_webview"] = {local({"other"}, {"panel-*"})};
    resolved.allow_list["plugin:a|wild"] = {local({"tool-*"})};
    resolved.allow_list["app_command"] = {local({"main"})};
    resolved.has_app_manifest = has_app_manifest;
    return trellis::PermissionAuthority({}, std::move(resolved));
  }

  static bool admitted(const trellis::PermissionAuthority& authority, std::string_view key,
                       std::string_view window, std::string_view webview,
                       const PageOrigin& origin = PageOrigin::local()) {
    return authority.resolve_access(AccessRequest{key, window, webview, origin}).has_value();
  }
};

TEST_F(PermissionAuthorityTest, DenyListWinsOverAllowList) {
  const auto authority = make(false);
  const auto result =
      authority.resolve_access(AccessRequest{"plugin:a|both", "main", "main", PageOrigin::local()});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "Command plugin:a|both not allowed by ACL");
}

TEST_F(PermissionAuthorityTest, LabelsMatchByWebviewOrWindowPatterns) {
  const auto authority = make(false);
  EXPECT_TRUE(admitted(authority, "plugin:a|by_webview", "main", "panel-1"));
  EXPECT_TRUE(admitted(authority, "plugin:a|by_webview", "other", "main"));
  EXPECT_FALSE(admitted(authority, "plugin:a|by_webview", "main", "main"));
  EXPECT_FALSE(admitted(authority, "plugin:a|by_webview", "main", "Panel-1"));
  EXPECT_TRUE(admitted(authority, "plugin:a|wild", "tool-", "x"));
  EXPECT_TRUE(admitted(authority, "plugin:a|wild", "tool-box", "x"));
  EXPECT_FALSE(admitted(authority, "plugin:a|wild", "tool", "x"));
  EXPECT_FALSE(admitted(authority, "plugin:a|wild", "a-tool-box", "x"));
}

TEST_F(PermissionAuthorityTest, ApplicationCommandsFromLocalPagesAreCheckedOnlyWithAnAppManifest) {
  const auto without = make(false);
  EXPECT_TRUE(admitted(without, "unknown_app_command", "any", "any"));
  EXPECT_FALSE(admitted(without, "unknown_app_command", "main", "main",
                        PageOrigin::remote("https://example.test/")));
  const auto with = make(true);
  EXPECT_FALSE(admitted(with, "unknown_app_command", "any", "any"));
  EXPECT_TRUE(admitted(with, "app_command", "main", "main"));
  EXPECT_FALSE(admitted(with, "app_command", "other", "other"));
}

TEST_F(PermissionAuthorityTest, ChannelDataCommandIsNeverChecked) {
  EXPECT_TRUE(admitted(make(true), trellis::channel_data_command, "x", "x",
                       PageOrigin::remote("https://example.test/")));
}

TEST(AccessPolicyTest, AllowAllAdmitsEveryCallWithoutEntries) {
  const auto policy = trellis::AccessPolicy::allow_all();
  EXPECT_EQ(policy.authority(), nullptr);
  const auto result =
      policy.resolve_access(AccessRequest{"plugin:x|y", "", "", PageOrigin::remote("null")});
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->empty());
}

}  // namespace
