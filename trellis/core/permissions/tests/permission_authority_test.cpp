// Rules of the access check that the shipped permission set does not reach: the deny list,
// web-view patterns, wildcard labels, application manifests and the allow-all policy; and the
// outcomes of remote patterns that the check keeps per page URL.
#include <gtest/gtest.h>

#include <string>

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

// The check keeps each page URL's outcome against the remote patterns. Whatever it keeps, it must
// decide as matching every entry afresh does (`AllowedCommand::matches`), for a URL asked the first
// time, again, and after many other URLs have pushed it out.
class RemotePatternMemoTest : public testing::Test {
 protected:
  static AllowedCommand remote(const trellis::UrlPattern& pattern,
                               std::initializer_list<const char*> windows,
                               std::initializer_list<const char*> webviews = {}) {
    return {trellis::CallOrigin::remote(pattern), labels(windows), labels(webviews), std::nullopt};
  }
  static trellis::UrlPattern pattern(const char* text) {
    auto compiled = trellis::UrlPattern::compile_with_completion(text);
    EXPECT_TRUE(compiled.has_value()) << text;
    return *compiled;
  }

  static trellis::PermissionAuthority make() {
    const auto origin = pattern("https://app.example.test");
    trellis::ResolvedPermissions resolved;
    // Two entries share one compiled pattern, a third is compiled apart from the same text.
    resolved.allow_list["plugin:a|site"] = {
        local({"main"}), remote(origin, {"main"}), remote(origin, {"main"}),
        remote(pattern("https://app.example.test"), {"main"}),
        remote(pattern("https://app.example.test/*"), {"main"})};
    resolved.allow_list["plugin:a|settings"] = {
        remote(pattern("https://app.example.test/settings/*"), {"main"})};
    resolved.allow_list["plugin:a|ported"] = {
        remote(pattern("https://app.example.test:8443"), {"main"})};
    resolved.allow_list["plugin:a|query"] = {
        remote(pattern("https://app.example.test/p?mode=live"), {"main"})};
    resolved.allow_list["plugin:a|ends"] = {
        remote(pattern("https://app.example.test/*/end"), {"main"})};
    resolved.allow_list["plugin:a|anchored"] = {
        remote(pattern("https://app.example.test/guide#intro"), {"main"})};
    resolved.allow_list["plugin:a|panel"] = {remote(origin, {"tools"}, {"panel-*"})};
    return trellis::PermissionAuthority({}, std::move(resolved));
  }

  // The positions in the key's list of the entries that admit the call, as the check gives them
  // and as matching each entry afresh gives them; a refusal must carry its text.
  static void expect_same_decision(const trellis::PermissionAuthority& authority,
                                   const std::string& key, std::string_view window,
                                   std::string_view webview, const PageOrigin& page) {
    const auto& list = authority.resolved().allow_list.at(key);
    std::vector<std::size_t> expected;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].matches(window, webview, page)) expected.push_back(i);
    }
    const auto result = authority.resolve_access(AccessRequest{key, window, webview, page});
    std::vector<std::size_t> decided;
    if (result) {
      for (const AllowedCommand& entry : *result) {
        decided.push_back(static_cast<std::size_t>(&entry - list.data()));
      }
      EXPECT_EQ(result->size(), decided.size());
      EXPECT_FALSE(decided.empty());
    } else {
      EXPECT_EQ(result.error(), "Command " + key + " not allowed by ACL");
    }
    EXPECT_EQ(decided, expected) << key << " in " << window << "/" << webview << " from "
                                 << (page.is_local() ? "local " : "remote ") << page.url;
  }

  static void expect_table_decided_alike(const trellis::PermissionAuthority& authority,
                                         const std::vector<PageOrigin>& pages) {
    for (const PageOrigin& page : pages) {
      for (const auto& [key, entries] : authority.resolved().allow_list) {
        for (const auto& [window, webview] :
             {std::pair{"main", "main"}, {"Main", "main"}, {"tools", "panel-1"}}) {
          expect_same_decision(authority, key, window, webview, page);
        }
      }
    }
  }

  // A URL of exactly `size` bytes on the origin whose path ends in `tail`.
  static std::string long_url(std::size_t size, std::string_view tail) {
    std::string url = "https://app.example.test/";
    url.append(size - url.size() - tail.size(), 'x');
    url.append(tail);
    return url;
  }
};

TEST_F(RemotePatternMemoTest, KeptOutcomesDecideAsTheFullMatch) {
  const auto authority = make();
  const std::size_t bound = trellis::PermissionAuthority::longest_remembered_url;
  // Neighbours differ in one part only, so that an outcome kept under a lossy key would show.
  std::vector<PageOrigin> pages;
  for (const std::string& url : std::initializer_list<std::string>{
           "https://app.example.test",
           "https://app.example.test/",
           "https://app.example.test/#a",
           "https://app.example.test/#b",
           "https://app.example.test/?q=1",
           "https://app.example.test/?q=2",
           "https://app.example.test/settings/privacy",
           "https://app.example.test/settings/privacy#top",
           "https://app.example.test/settings",
           "https://app.example.test/settingsx/privacy",
           "https://app.example.test/p?mode=live",
           "https://app.example.test/p?mode=live#top",
           "https://app.example.test/p?mode=lives",
           "https://app.example.test/p?mode=live&x=1",
           "https://user:secret@app.example.test/",
           "https://user@app.example.test/",
           "https://app.example.test@other.example/",
           "https://app.example.test:8443/",
           "https://app.example.test:8443/#a",
           "https://app.example.test:443/",
           "https://app.example.test:8444/",
           "http://app.example.test/",
           "https://APP.example.test/",
           "https://other.example/",
           "https://other.example/#https://app.example.test/",
           "https://app.example.test.other.example/",
           "https://app.example.test/guide#intro",
           "https://app.example.test/guide#intro2",
           "https://app.example.test/guide#outro",
           "https://app.example.test/guide",
           "https://app.example.test/a/end",
           "https://app.example.test/a/enx",
           long_url(bound, "/end"),  // the longest URL that is kept, and its twin
           long_url(bound, "/enx"),
           long_url(bound + 1, "/end"),  // longer URLs are matched on every call
           long_url(bound + 1, "/enx"),
           "not a url",
           "",
       }) {
    pages.push_back(PageOrigin::remote(url));
  }
  // A frame of another origin calls with its origin alone; a local page may carry any URL.
  pages.push_back(PageOrigin::remote("https://other.example"));
  pages.push_back(PageOrigin::local("https://app.example.test/"));
  pages.push_back(PageOrigin::local("trellis://localhost/index.html"));

  expect_table_decided_alike(authority, pages);  // each URL asked for the first time
  expect_table_decided_alike(authority, pages);  // and again, from what is kept

  // Many more URLs than are kept, admitted and refused ones, push every earlier one out.
  for (std::size_t i = 0; i < 4 * trellis::PermissionAuthority::remembered_urls; ++i) {
    expect_same_decision(authority, "plugin:a|site", "main", "main",
                         PageOrigin::remote("https://app.example.test/flood#" + std::to_string(i)));
    expect_same_decision(authority, "plugin:a|settings", "main", "main",
                         PageOrigin::remote("https://other.example/settings/" + std::to_string(i)));
  }
  expect_table_decided_alike(authority, pages);
}

TEST_F(RemotePatternMemoTest, AdmitsByTheEntriesOfEachPattern) {
  const auto authority = make();
  const auto admitting = [&](const char* key, PageOrigin page) {
    std::vector<std::size_t> positions;
    const auto& list = authority.resolved().allow_list.at(key);
    if (auto result = authority.resolve_access(AccessRequest{key, "main", "main", page})) {
      for (const AllowedCommand& entry : *result) positions.push_back(&entry - list.data());
    }
    return positions;
  };
  using Positions = std::vector<std::size_t>;
  // Asked twice each: the second answer comes from the kept outcome.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(admitting("plugin:a|site", PageOrigin::remote("https://app.example.test/x#y")),
              (Positions{1, 2, 3, 4}));
    EXPECT_EQ(admitting("plugin:a|site", PageOrigin::local("https://app.example.test/x#y")),
              (Positions{0}));
    EXPECT_EQ(admitting("plugin:a|site", PageOrigin::remote("https://other.example/")),
              (Positions{}));
    EXPECT_EQ(admitting("plugin:a|ported", PageOrigin::remote("https://app.example.test:8443/a")),
              (Positions{0}));
    EXPECT_EQ(admitting("plugin:a|ported", PageOrigin::remote("https://app.example.test/a")),
              (Positions{}));
    EXPECT_EQ(
        admitting("plugin:a|query", PageOrigin::remote("https://app.example.test/p?mode=live")),
        (Positions{0}));
    EXPECT_EQ(admitting("plugin:a|query", PageOrigin::remote("https://app.example.test/p?mode=x")),
              (Positions{}));
  }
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
