// The reader of the generator's tables, over a small hand-made table set.
#include "trellis/codegen/context_reader.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trellis::codegen {
namespace {

using Kind = ValueNode::Kind;

// {"items": [-7, 0.5, true, null], "name": "x"}, then a scope value {"url": "https://*"}. Each
// node: kind, key, text, boolean, integer, floating, first, count.
constexpr std::array<ValueNode, 9> values{{
    {Kind::map, "", "", false, 0, 0, 1, 2},
    {Kind::list, "items", "", false, 0, 0, 3, 4},
    {Kind::text, "name", "x", false, 0, 0, 0, 0},
    {Kind::integer, "", "", false, -7, 0, 0, 0},
    {Kind::floating, "", "", false, 0, 0.5, 0, 0},
    {Kind::boolean, "", "", true, 0, 0, 0, 0},
    {Kind::null, "", "", false, 0, 0, 0, 0},
    {Kind::map, "", "", false, 0, 0, 8, 1},
    {Kind::text, "url", "https://*", false, 0, 0, 0, 0},
}};

// Ignores the index and gives every window the title "Sample", which the test reads back as the
// first window's title.
WindowSettings main_window(std::size_t) {
  WindowSettings settings;
  settings.title = "Sample";
  return settings;
}

// Tables of one plug-in `sample` with one command `go`, granted to the window `main` from local
// pages and from one remote pattern that two entries share. Each case changes one text.
struct Fixture {
  // The fields before the const ones are the texts the failure cases change; tables() reads them
  // again each time it is called.
  std::vector<std::string_view> grant_references{"sample:allow-go"};
  std::string_view remote_pattern = "https://app.example/*";
  std::vector<std::string_view> window_patterns{"ma*"};
  std::vector<std::string_view> webview_patterns{"view"};
  std::string_view denied_pattern = "https://elsewhere.example";

  const std::vector<std::string_view> windows{"main"};
  const std::vector<std::string_view> icons{"icons/sample.png"};
  const std::vector<std::string_view> go{"go"};
  const std::vector<std::string_view> remote_urls{"https://app.example/*"};
  const std::vector<std::string_view> default_members{"allow-go"};
  const std::vector<std::string_view> no_texts{};
  const std::array<Platform, 1> platforms{Platform::linux_os};

  std::vector<GrantRow> grants;
  std::vector<CommandPermissionRow> permissions;
  std::vector<ManifestRow> manifests;
  std::vector<EntryRow> allowed_entries, denied_entries;
  std::vector<CommandEntriesRow> allow_list, deny_list;
  const std::array<ScopeRow, 1> scopes{{{"sample", {true, 7, 1}, {true, 0, 0}}}};
  // Plug-in settings for "sample" start at value node 0, so they read back as the whole first
  // tree, {"items": [...], "name": "x"}.
  const std::array<PluginSettingRow, 1> settings{{{"sample", 0}}};
  // One RGBA pixel, matching the 1x1 size set in tables().
  const std::array<std::uint8_t, 4> icon{1, 2, 3, 4};

  // The rows are kept in fixture members rather than locals, so they live as long as the fixture
  // that the test holds while reading.
  ContextTables tables() {
    // Only the reference flag and the identifier are set, so this row reads back as a
    // CapabilityReference.
    GrantRow reference;
    reference.reference = true;
    reference.identifier = "default";
    GrantRow in_full;
    in_full.identifier = "inline";
    in_full.description = "granted in full";
    in_full.windows = windows;
    in_full.permissions = grant_references;
    in_full.has_remote = true;
    in_full.remote_urls = remote_urls;
    in_full.has_platforms = true;
    in_full.platforms = platforms;
    in_full.local = true;
    grants = {reference, in_full};
    // The permission's scope allow points at the same node 7; its empty deny part leaves
    // scope_deny unset.
    permissions = {{"allow-go", go, no_texts, {true, 7, 1}, {}}};
    manifests = {{"sample", true, default_members, permissions}};
    // Three allowed entries: local pages for window "main", then two that share remote_pattern,
    // one with window_patterns and one with webview_patterns. Each of those texts is therefore
    // read from the allow-list.
    allowed_entries = {{true, {}, windows, no_texts},
                       {false, remote_pattern, window_patterns, no_texts},
                       {false, remote_pattern, no_texts, webview_patterns}};
    // The only denied entry, so denied_pattern is read from the deny list alone.
    denied_entries = {{false, denied_pattern, windows, no_texts}};
    allow_list = {{"plugin:sample|go", allowed_entries}};
    // The deny key names the command "stop", which no permission lists; the reader takes the key
    // as given.
    deny_list = {{"plugin:sample|stop", denied_entries}};

    ContextTables tables;
    tables.product_name = "Sample";
    tables.version_text = "1.2.3-rc.1";
    tables.identifier = "org.example.sample";
    tables.window_count = 1;
    tables.window = &main_window;
    tables.has_csp = true;
    tables.csp = "default-src 'self'";
    tables.grants = grants;
    tables.has_dev_url = true;
    tables.dev_url = "http://localhost:5173/";
    tables.bundle_icons = icons;
    tables.plugin_settings = settings;
    tables.package_version = {1, 2, 3, "rc.1", ""};
    tables.package_authors = "Authors";
    tables.package_description = "Description";
    tables.package_name = "sample";
    tables.manifests = manifests;
    tables.allow_list = allow_list;
    tables.deny_list = deny_list;
    tables.plugin_scopes = scopes;
    tables.has_app_manifest = true;
    tables.values = values;
    tables.window_icon_rgba = icon;
    tables.window_icon_width = 1;
    tables.window_icon_height = 1;
    return tables;
  }
};

std::vector<std::string> described(const std::vector<AllowedCommand>& entries) {
  std::vector<std::string> out;
  for (const auto& entry : entries) {
    std::string text = entry.origin.is_local() ? "local" : entry.origin.remote_pattern()->text();
    for (const auto& window : entry.window_patterns) text += " window=" + window.text();
    for (const auto& webview : entry.webview_patterns) text += " webview=" + webview.text();
    out.push_back(text);
  }
  return out;
}

TEST(ContextReader, MakesEveryRecordFromItsRows) {
  Fixture fixture;
  // An empty AssetTable is enough, since no assertion here touches assets.
  auto context = read_context(fixture.tables(), AssetTable{});
  ASSERT_TRUE(context) << context.error().debug();

  const ApplicationConfiguration& config = context->config;
  EXPECT_EQ(config.product_name, "Sample");
  EXPECT_EQ(config.version, "1.2.3-rc.1");
  EXPECT_EQ(config.identifier, "org.example.sample");
  ASSERT_EQ(config.app.windows.size(), 1u);
  EXPECT_EQ(config.app.windows.front().title, "Sample");
  EXPECT_EQ(config.app.security.csp, "default-src 'self'");
  EXPECT_EQ(config.build.dev_url, "http://localhost:5173/");
  // The tables set no front-end dist, so none is read back.
  EXPECT_FALSE(config.build.frontend_dist.has_value());
  EXPECT_EQ(config.bundle.icon, std::vector<std::string>{"icons/sample.png"});
  // Written out, so that an integer read as a float (or the other way) shows.
  EXPECT_EQ(config.plugins.at("sample").dump(), R"({"items":[-7,0.5,true,null],"name":"x"})");

  const auto& grants = config.app.security.capabilities;
  ASSERT_EQ(grants.size(), 2u);
  EXPECT_EQ(std::get<CapabilityReference>(grants[0]).identifier, "default");
  const auto& inline_grant = std::get<Capability>(grants[1]);
  EXPECT_EQ(inline_grant.identifier, "inline");
  EXPECT_EQ(inline_grant.description, "granted in full");
  EXPECT_EQ(inline_grant.windows, std::vector<std::string>{"main"});
  EXPECT_TRUE(inline_grant.webviews.empty());
  EXPECT_EQ(inline_grant.remote_urls, std::vector<std::string>{"https://app.example/*"});
  EXPECT_EQ(inline_grant.platforms, std::vector<Platform>{Platform::linux_os});
  EXPECT_TRUE(inline_grant.local);
  ASSERT_EQ(inline_grant.permissions.size(), 1u);
  EXPECT_EQ(std::get<PermissionReference>(inline_grant.permissions[0]).text(), "sample:allow-go");

  EXPECT_EQ(context->package_info.version, (SemanticVersion{1, 2, 3, "rc.1", ""}));
  EXPECT_EQ(context->package_info.package_name, "sample");
  // Comparing the data pointers checks that the icon bytes are used in place, not copied.
  EXPECT_EQ(context->default_window_icon.rgba.data(), fixture.icon.data());

  const PermissionAuthority& authority = *context->authority.authority();
  const auto& manifest = authority.manifests().at("sample");
  EXPECT_EQ(manifest.default_set->members, std::vector<std::string>{"allow-go"});
  const auto& permission = manifest.permissions.at("allow-go");
  EXPECT_EQ(permission.allowed_commands, std::vector<std::string>{"go"});
  EXPECT_TRUE(permission.denied_commands.empty());
  ASSERT_TRUE(permission.scope_allow.has_value());
  EXPECT_EQ(permission.scope_allow->front().to_json().dump(), R"({"url":"https://*"})");
  EXPECT_FALSE(permission.scope_deny.has_value());

  const ResolvedPermissions& resolved = authority.resolved();
  // Entries keep their row order, with the local entry first.
  EXPECT_EQ(described(resolved.allow_list.at("plugin:sample|go")),
            (std::vector<std::string>{"local window=main", "https://app.example/* window=ma*",
                                      "https://app.example/* webview=view"}));
  EXPECT_EQ(described(resolved.deny_list.at("plugin:sample|stop")),
            std::vector<std::string>{"https://elsewhere.example window=main"});
  EXPECT_EQ(authority.plugin_scope("sample").allow.front().to_json().dump(),
            R"({"url":"https://*"})");
  EXPECT_TRUE(authority.plugin_scope("sample").deny.empty());
  EXPECT_TRUE(resolved.has_app_manifest);
}

// A text that fails its check ends the reading with the check's own error; the grants are read
// before the allow-list, and the allow-list before the deny list.
TEST(ContextReader, AFailedCheckIsTheErrorOfTheFirstTextThatFails) {
  // The error that the check itself gives the text.
  const auto error_of = [](const auto& checked) {
    // Gives "(accepted)" for a text that its check passes, so a case whose text is not actually
    // invalid fails with a readable mismatch instead of reading an error that is not there.
    return checked ? std::string("(accepted)") : checked.error().debug();
  };
  const auto reference_error = [&](std::string_view text) {
    return error_of(PermissionReference::parse(text));
  };
  const auto label_error = [&](std::string_view text) {
    return error_of(LabelPattern::compile(text));
  };
  const auto url_error = [&](std::string_view text) {
    return error_of(UrlPattern::compile_with_completion(text));
  };
  struct Case {
    std::string name;
    std::function<void(Fixture&)> change;
    std::string error;
  };
  // Each expected error comes from running the same check on the same text. The last two cases
  // break two texts at once to show which one is read first.
  const std::vector<Case> cases{
      {"permission reference", [](Fixture& f) { f.grant_references.push_back("sample:go-"); },
       reference_error("sample:go-")},
      {"window pattern", [](Fixture& f) { f.window_patterns.push_back("[b-a]"); },
       label_error("[b-a]")},
      {"web-view pattern", [](Fixture& f) { f.webview_patterns = {"view\\"}; },
       label_error("view\\")},
      {"remote pattern", [](Fixture& f) { f.remote_pattern = "https://{app"; },
       url_error("https://{app")},
      {"denied pattern", [](Fixture& f) { f.denied_pattern = "/settings"; },
       url_error("/settings")},
      {"grant before allow-list",
       [](Fixture& f) {
         // The remote pattern is read in the allow-list and the reference in the grants; the
         // reference error is expected, so the grants are read first.
         f.remote_pattern = "https://{app";
         f.grant_references = {"sample::go"};
       },
       reference_error("sample::go")},
      {"allow-list before deny list",
       [](Fixture& f) {
         // The denied pattern sits in the deny list and the window pattern in the allow-list; the
         // window pattern's error is expected.
         f.denied_pattern = "/settings";
         f.window_patterns = {"[b-a]"};
       },
       label_error("[b-a]")},
  };
  // A fresh fixture for each case, so every case's changes start from the unchanged tables.
  for (const Case& c : cases) {
    Fixture fixture;
    c.change(fixture);
    auto context = read_context(fixture.tables(), AssetTable{});
    ASSERT_FALSE(context) << c.name;
    EXPECT_EQ(context.error().debug(), c.error) << c.name;
  }
}

}  // namespace
}  // namespace trellis::codegen
