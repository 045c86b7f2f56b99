// The compiled-in context: its records, the permission data and the embedded page.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <ranges>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "corvane_os_generated/context.hpp"
#include "corvane_os_lib/run.hpp"

namespace {

using corvane_os_generated::corvane_live_origin;

// Builds the application context once for the whole suite through the same run entry the program
// uses, and every test reads that one shared instance; .value() is taken on the result, so the
// suite needs that build to succeed.
class ContextTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    context_ = new trellis::ApplicationContext(
        corvane_os_lib::run.inner(corvane_os_generated::asset_table()).value());
  }
  static void TearDownTestSuite() { delete context_; }

  // Dereferences the context's permission authority without a check, so the tests that use it rely
  // on the built context having one (ContextThreadTest checks that it is not null).
  static const trellis::PermissionAuthority& authority() {
    return *context_->authority.authority();
  }
  static trellis::ApplicationContext* context_;
};
trellis::ApplicationContext* ContextTest::context_ = nullptr;

// Turns one allow-list entry into text: "local", or "remote" plus its origin pattern, then each
// window and webview pattern, then "scope" if the entry carries a scope id. For example, a remote
// entry for the live origin limited to window main reads "remote <origin> window=main".
std::string describe(const trellis::AllowedCommand& entry) {
  // remote_pattern() is dereferenced only on the branch where the origin is not local.
  std::string out =
      entry.origin.is_local() ? "local" : "remote " + entry.origin.remote_pattern()->text();
  for (const auto& window : entry.window_patterns) out += " window=" + window.text();
  for (const auto& webview : entry.webview_patterns) out += " webview=" + webview.text();
  if (entry.scope_id) out += " scope";
  return out;
}

// Each window setting in a text form, so that one table can hold fields of every kind.
std::string shown(bool value) {
  return value ? "yes" : "no";
}
std::string shown(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}
// Quotes text, so an empty string shows as two quote marks and cannot be taken for the word
// "absent" printed for a missing optional.
std::string shown(const std::string& value) {
  return '"' + value + '"';
}
// The kind prefix keeps an external URL apart from a local page with the same value.
std::string shown(const trellis::WindowUrl& url) {
  return (url.kind == trellis::WindowUrl::Kind::external ? "external " : "local page ") + url.value;
}
std::string shown(trellis::Theme theme) {
  return theme == trellis::Theme::dark ? "dark" : "light";
}
std::string shown(trellis::TitleBarStyle style) {
  switch (style) {
    case trellis::TitleBarStyle::visible:
      return "visible";
    case trellis::TitleBarStyle::transparent:
      return "transparent";
    case trellis::TitleBarStyle::overlay:
      return "overlay";
  }
  // Reached only when the value is none of the three listed styles; it then shows as "?" and fails
  // any row it is compared to.
  return "?";
}
std::string shown(trellis::ScrollBarStyle style) {
  return style == trellis::ScrollBarStyle::standard ? "default" : "fluent overlay";
}
std::string shown(trellis::BackgroundThrottlingPolicy policy) {
  // The policy prints as its underlying integer, so a row for it would change if the enumerators
  // were renumbered.
  return "policy " + std::to_string(static_cast<int>(policy));
}
std::string shown(const trellis::LogicalPosition& at) {
  return shown(at.x) + ", " + shown(at.y);
}
std::string shown(const trellis::Color& c) {
  return "rgba " + std::to_string(c.red) + " " + std::to_string(c.green) + " " +
         std::to_string(c.blue) + " " + std::to_string(c.alpha);
}
std::string shown(const trellis::Json& value) {
  return value.dump();
}
// Each of the 16 bytes is printed in decimal followed by a space, so the text always ends with a
// space.
std::string shown(const std::array<std::uint8_t, 16>& bytes) {
  std::string text;
  for (const auto byte : bytes) text += std::to_string(byte) + " ";
  return text;
}
// An empty optional prints as "absent"; a set one prints in its value's own form, so an optional
// width of 1280 shows as "1280", the same as a plain one.
template <class T>
std::string shown(const std::optional<T>& value) {
  return value ? shown(*value) : "absent";
}

// Every field of a window's settings under its key, in the framework's order.
std::vector<std::pair<std::string, std::string>> window_fields(const trellis::WindowSettings& w) {
  // MainWindowSettingsFieldByField compares these pairs by index against its rows, so a field
  // added here needs a row at the same position there.
  return {
      {"label", shown(w.label)},
      {"create", shown(w.create)},
      {"url", shown(w.url)},
      {"userAgent", shown(w.user_agent)},
      {"dragDropEnabled", shown(w.drag_drop_enabled)},
      {"center", shown(w.center)},
      {"x", shown(w.x)},
      {"y", shown(w.y)},
      {"width", shown(w.width)},
      {"height", shown(w.height)},
      {"minWidth", shown(w.min_width)},
      {"minHeight", shown(w.min_height)},
      {"maxWidth", shown(w.max_width)},
      {"maxHeight", shown(w.max_height)},
      {"preventOverflow", shown(w.prevent_overflow)},
      {"resizable", shown(w.resizable)},
      {"maximizable", shown(w.maximizable)},
      {"minimizable", shown(w.minimizable)},
      {"closable", shown(w.closable)},
      {"title", shown(w.title)},
      {"fullscreen", shown(w.fullscreen)},
      {"focus", shown(w.focus)},
      {"focusable", shown(w.focusable)},
      {"transparent", shown(w.transparent)},
      {"maximized", shown(w.maximized)},
      {"visible", shown(w.visible)},
      {"decorations", shown(w.decorations)},
      {"alwaysOnBottom", shown(w.always_on_bottom)},
      {"alwaysOnTop", shown(w.always_on_top)},
      {"visibleOnAllWorkspaces", shown(w.visible_on_all_workspaces)},
      {"contentProtected", shown(w.content_protected)},
      {"skipTaskbar", shown(w.skip_taskbar)},
      {"windowClassname", shown(w.window_classname)},
      {"theme", shown(w.theme)},
      {"titleBarStyle", shown(w.title_bar_style)},
      {"trafficLightPosition", shown(w.traffic_light_position)},
      {"hiddenTitle", shown(w.hidden_title)},
      {"acceptFirstMouse", shown(w.accept_first_mouse)},
      {"tabbingIdentifier", shown(w.tabbing_identifier)},
      {"additionalBrowserArgs", shown(w.additional_browser_args)},
      {"shadow", shown(w.shadow)},
      {"windowEffects", shown(w.window_effects)},
      {"incognito", shown(w.incognito)},
      {"parent", shown(w.parent)},
      {"proxyUrl", shown(w.proxy_url)},
      {"zoomHotkeysEnabled", shown(w.zoom_hotkeys_enabled)},
      {"browserExtensionsEnabled", shown(w.browser_extensions_enabled)},
      {"useHttpsScheme", shown(w.use_https_scheme)},
      {"devtools", shown(w.devtools)},
      {"backgroundColor", shown(w.background_color)},
      {"backgroundThrottling", shown(w.background_throttling)},
      {"javascriptDisabled", shown(w.javascript_disabled)},
      {"allowLinkPreview", shown(w.allow_link_preview)},
      {"disableInputAccessoryView", shown(w.disable_input_accessory_view)},
      {"dataDirectory", shown(w.data_directory)},
      {"dataStoreIdentifier", shown(w.data_store_identifier)},
      {"scrollBarStyle", shown(w.scroll_bar_style)},
      {"activityName", shown(w.activity_name)},
      {"createdByActivityName", shown(w.created_by_activity_name)},
      {"requestedBySceneIdentifier", shown(w.requested_by_scene_identifier)},
      {"generalAutofillEnabled", shown(w.general_autofill_enabled)},
  };
}

// Iterating manifests() yields keys in the map's order, which the expected list shows to be
// sorted: "audio-session" comes before "core", and "core" before "core:app".
TEST_F(ContextTest, ManifestMapHoldsTwentyManifestsInKeyOrder) {
  std::vector<std::string> keys;
  std::size_t permissions = 0, plugin_permissions = 0;
  for (const auto& [key, manifest] : authority().manifests()) {
    keys.push_back(key);
    permissions += manifest.permissions.size();
    // starts_with("core") also matches the bare "core" key. So only the ten keys that do not begin
    // with it count as plugins, together holding 139 of the 465 permissions.
    if (!key.starts_with("core")) plugin_permissions += manifest.permissions.size();
  }
  EXPECT_EQ(keys,
            (std::vector<std::string>{
                "audio-session",   "core",         "core:app",        "core:event",  "core:image",
                "core:menu",       "core:path",    "core:resources",  "core:tray",   "core:webview",
                "core:window",     "deep-link",    "global-shortcut", "haptics",     "healthkit",
                "location-visits", "notification", "opener",          "photo-proof", "sql"}));
  EXPECT_EQ(permissions, 465u);
  EXPECT_EQ(plugin_permissions, 139u);
}

TEST_F(ContextTest, ManifestsKeepTheirDefaultSetsAndIdentifierOrder) {
  const auto& manifests = authority().manifests();
  // An absent default set and a present one with no members are different states: haptics has
  // none, while global-shortcut has an empty one.
  EXPECT_FALSE(manifests.at("haptics").default_set.has_value());
  ASSERT_TRUE(manifests.at("global-shortcut").default_set.has_value());
  EXPECT_TRUE(manifests.at("global-shortcut").default_set->members.empty());

  const auto& healthkit = manifests.at("healthkit");
  EXPECT_EQ(healthkit.default_set->members.front(), "allow-is-available");
  EXPECT_EQ(healthkit.permissions.begin()->first, "allow-clear-background-sync");
  // A permission may list allowed commands only, as this one does, or denied commands only, as
  // deny-period-history below does.
  const auto& long_one = healthkit.permissions.at("allow-request-health-records-authorization");
  EXPECT_EQ(long_one.allowed_commands,
            std::vector<std::string>{"request_health_records_authorization"});
  EXPECT_TRUE(long_one.denied_commands.empty());
  EXPECT_EQ(healthkit.permissions.at("deny-period-history").denied_commands,
            std::vector<std::string>{"period_history"});

  const auto& core = manifests.at("core");
  // The core manifest holds no permissions of its own; its default set only names nine other sets,
  // with the window and webview defaults at positions 2 and 3.
  EXPECT_TRUE(core.permissions.empty());
  ASSERT_EQ(core.default_set->members.size(), 9u);
  EXPECT_EQ(core.default_set->members[2], "core:window:default");
  EXPECT_EQ(core.default_set->members[3], "core:webview:default");
  EXPECT_EQ(core.default_set->description, "");

  const auto& opener = manifests.at("opener");
  // allow-default-urls grants no command by itself; what it carries is a scope of four allowed
  // entries and no deny part.
  EXPECT_EQ(opener.permissions.begin()->first, "allow-default-urls");
  const auto& urls = opener.permissions.at("allow-default-urls");
  EXPECT_TRUE(urls.allowed_commands.empty());
  ASSERT_TRUE(urls.scope_allow.has_value());
  EXPECT_EQ(urls.scope_allow->size(), 4u);
  EXPECT_FALSE(urls.scope_deny.has_value());

  const auto& window = manifests.at("core:window");
  // core:window holds 156 permissions; its default set is checked only at its two ends.
  EXPECT_EQ(window.permissions.size(), 156u);
  EXPECT_EQ(window.default_set->members.front(), "allow-get-all-windows");
  EXPECT_EQ(window.default_set->members.back(), "allow-internal-toggle-maximize");
  EXPECT_EQ(manifests.at("core:app").default_set->members.size(), 8u);
  EXPECT_EQ(manifests.at("core:resources").permissions.size(), 2u);
}

// Every key other than plugin:window|set_theme carries four entries, one local and three remote,
// while set_theme carries only the two remote ones. Over 144 keys that gives 143 × 4 + 2 = 574
// entries: 143 local and 143 × 3 + 2 = 431 remote.
TEST_F(ContextTest, AllowListHoldsFourEntriesPerKeyAndTwoForTheThemeSetter) {
  const auto& resolved = authority().resolved();
  const std::string live(corvane_live_origin);
  ASSERT_EQ(resolved.allow_list.size(), 144u);
  // begin() and rbegin() give the first and last key in the map's order.
  EXPECT_EQ(resolved.allow_list.begin()->first, "plugin:app|bundle_type");
  EXPECT_EQ(resolved.allow_list.rbegin()->first, "plugin:window|title");

  // The two identical remote entries for the bare live origin are both kept. Because the lists are
  // compared as vectors, a change that merged duplicates or reordered entries would fail here.
  const std::vector<std::string> both{"local window=main", "remote " + live + " window=main",
                                      "remote " + live + " window=main",
                                      "remote " + live + "/* window=main"};
  const std::vector<std::string> theme{"remote " + live + " window=main",
                                       "remote " + live + "/* window=main"};
  std::size_t entries = 0, local = 0, remote = 0;
  for (const auto& [key, list] : resolved.allow_list) {
    std::vector<std::string> described;
    for (const auto& entry : list) {
      described.push_back(describe(entry));
      (entry.origin.is_local() ? local : remote) += 1;
    }
    entries += list.size();
    // The key is streamed into the failure message, so a mismatch names the command it came from.
    EXPECT_EQ(described, key == "plugin:window|set_theme" ? theme : both) << key;
  }
  EXPECT_EQ(entries, 574u);
  EXPECT_EQ(local, 143u);
  EXPECT_EQ(remote, 431u);

  // Resolution yields no deny entries, no per-command scopes and no application manifest.
  EXPECT_TRUE(resolved.deny_list.empty());
  EXPECT_TRUE(resolved.command_scopes.empty());
  EXPECT_FALSE(resolved.has_app_manifest);
}

// The same four URL patterns come out twice, in the same order, and the vector comparison keeps
// the repeat. plugin_scope for a plugin absent from the map, such as sql, still returns a scope,
// with both lists empty.
TEST_F(ContextTest, OnlyTheOpenerHasAPluginScope) {
  const auto& scopes = authority().resolved().plugin_scopes;
  ASSERT_EQ(scopes.size(), 1u);
  EXPECT_EQ(scopes.begin()->first, "opener");

  const auto& opener = authority().plugin_scope("opener");
  std::vector<trellis::Json> urls;
  for (const auto& item : opener.allow) urls.push_back(item.to_json());
  const auto url = [](const char* value) { return trellis::Json{{"url", value}}; };
  EXPECT_EQ(urls, (std::vector<trellis::Json>{url("mailto:*"), url("tel:*"), url("http://*"),
                                              url("https://*"), url("mailto:*"), url("tel:*"),
                                              url("http://*"), url("https://*")}));
  EXPECT_TRUE(opener.deny.empty());
  EXPECT_TRUE(authority().plugin_scope("sql").allow.empty());
  EXPECT_TRUE(authority().plugin_scope("sql").deny.empty());
}

TEST_F(ContextTest, ConfigurationDescribesTheApplication) {
  const auto& config = context_->config;
  EXPECT_EQ(config.product_name, "Corvane");
  EXPECT_EQ(config.version, "0.3.2");
  EXPECT_EQ(config.identifier, corvane_os_generated::corvane_app_identifier);
  ASSERT_EQ(config.app.windows.size(), 1u);

  EXPECT_EQ(config.app.windows.front().label, "main");

  EXPECT_EQ(config.app.security.csp, "object-src 'none'; base-uri 'self'; frame-ancestors 'self'");
  EXPECT_FALSE(config.app.with_global_trellis);
  EXPECT_EQ(config.build.dev_url, "http://localhost:3000/");
  EXPECT_EQ(config.build.frontend_dist, "remote-shell");
  EXPECT_EQ(config.bundle.icon, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                          "icons/128x128@2x.png", "icons/icon.icns",
                                                          "icons/icon.ico"}));
  EXPECT_EQ(config.plugins,
            (trellis::PluginSettings{
                {"deep-link", trellis::Json::parse(R"({"desktop":{"schemes":["corvane"]}})")},
                {"updater", trellis::Json::parse(R"({"active":false,"endpoints":[]})")}}));
}

// The window `main` field by field, written out rather than taken from the framework's defaults, so
// that a default that drifts shows. Rows marked as the framework's are also what a window gets for
// a key its settings leave out.
TEST_F(ContextTest, MainWindowSettingsFieldByField) {
  // Named flags make each row state whether its value must also be what a default-constructed
  // WindowSettings gives (framework) or must differ from it (ours).
  constexpr bool framework = true, ours = false;
  struct Row {
    std::string key;
    std::string value;
    bool framework_default;
  };
  const Row rows[] = {
      {"label", "\"main\"", framework},
      {"create", "yes", framework},
      {"url", "external " + std::string(corvane_live_origin) + "/", ours},
      {"userAgent", "absent", framework},
      {"dragDropEnabled", "yes", framework},
      {"center", "yes", ours},
      {"x", "absent", framework},
      {"y", "absent", framework},
      {"width", "1280", ours},
      {"height", "820", ours},
      {"minWidth", "1024", ours},
      {"minHeight", "700", ours},
      {"maxWidth", "absent", framework},
      {"maxHeight", "absent", framework},
      {"preventOverflow", "absent", framework},
      {"resizable", "yes", framework},
      {"maximizable", "yes", framework},
      {"minimizable", "yes", framework},
      {"closable", "yes", framework},
      {"title", "\"Corvane\"", ours},
      {"fullscreen", "no", framework},
      {"focus", "yes", framework},
      {"focusable", "yes", framework},
      {"transparent", "no", framework},
      {"maximized", "no", framework},
      {"visible", "yes", framework},
      {"decorations", "yes", framework},
      {"alwaysOnBottom", "no", framework},
      {"alwaysOnTop", "no", framework},
      {"visibleOnAllWorkspaces", "no", framework},
      {"contentProtected", "no", framework},
      {"skipTaskbar", "no", framework},
      {"windowClassname", "absent", framework},
      {"theme", "dark", ours},
      {"titleBarStyle", "visible", framework},
      {"trafficLightPosition", "absent", framework},
      {"hiddenTitle", "no", framework},
      {"acceptFirstMouse", "no", framework},
      {"tabbingIdentifier", "absent", framework},
      {"additionalBrowserArgs", "absent", framework},
      {"shadow", "yes", framework},
      {"windowEffects", "absent", framework},
      {"incognito", "no", framework},
      {"parent", "absent", framework},
      {"proxyUrl", "absent", framework},
      {"zoomHotkeysEnabled", "no", framework},
      {"browserExtensionsEnabled", "no", framework},
      {"useHttpsScheme", "no", framework},
      {"devtools", "absent", framework},
      {"backgroundColor", "absent", framework},
      {"backgroundThrottling", "absent", framework},
      {"javascriptDisabled", "no", framework},
      {"allowLinkPreview", "yes", framework},
      {"disableInputAccessoryView", "no", framework},
      {"dataDirectory", "absent", framework},
      {"dataStoreIdentifier", "absent", framework},
      {"scrollBarStyle", "default", framework},
      {"activityName", "absent", framework},
      {"createdByActivityName", "absent", framework},
      {"requestedBySceneIdentifier", "absent", framework},
      {"generalAutofillEnabled", "yes", framework},
  };
  ASSERT_EQ(context_->config.app.windows.size(), 1u);
  const auto built = window_fields(context_->config.app.windows.front());
  // window_fields of a default-constructed WindowSettings stands for a window whose settings leave
  // every key out.
  const auto left_out = window_fields(trellis::WindowSettings{});
  // Equal sizes mean every field needs a row, so a field added to window_fields without a row
  // fails here.
  ASSERT_EQ(built.size(), std::size(rows));
  for (std::size_t i = 0; i < built.size(); ++i) {
    const Row& row = rows[i];
    // ASSERT rather than EXPECT: once one key is out of place, every later index compares the
    // wrong rows, so the test stops at the first misplaced key.
    ASSERT_EQ(built[i].first, row.key);
    EXPECT_EQ(built[i].second, row.value) << row.key;
    if (row.framework_default) {
      EXPECT_EQ(left_out[i].second, row.value) << row.key << " left out";
    } else {
      // A setting of ours that happened to equal the framework's value would fail here; for
      // example, center is "yes" in the built window and must not be "yes" when left out.
      EXPECT_NE(left_out[i].second, row.value) << row.key << " left out";
    }
  }
}

// The grant list holds a reference to the capability named default first and the inline
// production-desktop capability second.
TEST_F(ContextTest, SecuritySettingsListBothGrants) {
  const auto& grants = context_->config.app.security.capabilities;
  ASSERT_EQ(grants.size(), 2u);
  ASSERT_TRUE(std::holds_alternative<trellis::CapabilityReference>(grants[0]));
  EXPECT_EQ(std::get<trellis::CapabilityReference>(grants[0]).identifier, "default");

  ASSERT_TRUE(std::holds_alternative<trellis::Capability>(grants[1]));
  const auto& inline_grant = std::get<trellis::Capability>(grants[1]);
  EXPECT_EQ(inline_grant.identifier, "production-desktop");
  EXPECT_EQ(inline_grant.description.size(), 484u);
  EXPECT_EQ(inline_grant.windows, std::vector<std::string>{"main"});
  EXPECT_TRUE(inline_grant.webviews.empty());
  const std::string live(corvane_live_origin);
  // The two remote URLs are the same two patterns that the allow-list entries checked above carry.
  EXPECT_EQ(inline_grant.remote_urls, (std::vector<std::string>{live, live + "/*"}));
  EXPECT_EQ(inline_grant.platforms, std::vector<trellis::Platform>{trellis::Platform::macos});
  EXPECT_FALSE(inline_grant.local);
  std::vector<std::string> references;
  for (const auto& entry : inline_grant.permissions) {
    // std::get throws std::bad_variant_access if an entry holds another alternative, so the test
    // also requires every permission of the inline grant to be a plain reference.
    references.push_back(std::get<trellis::PermissionReference>(entry).text());
  }
  EXPECT_EQ(references, (std::vector<std::string>{
                            "core:default", "core:window:allow-set-theme", "deep-link:default",
                            "notification:default", "healthkit:default", "audio-session:default",
                            "location-visits:default", "photo-proof:default", "haptics:default",
                            "opener:allow-open-url", "opener:allow-default-urls"}));
}

TEST_F(ContextTest, PackageInformationAndIcons) {
  const auto& package = context_->package_info;
  EXPECT_EQ(package.name, "Corvane");
  EXPECT_EQ(package.version, (trellis::SemanticVersion{0, 3, 2, "", ""}));
  EXPECT_EQ(package.authors, "Corvane Labs");
  EXPECT_EQ(package.description, "Corvane OS desktop shell");
  EXPECT_EQ(package.package_name, "corvane-os");

  const auto& icon = context_->default_window_icon;
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  // A 32 by 32 icon with four bytes per pixel takes 32 × 32 × 4 = 4096 bytes, with alpha as the
  // fourth byte of each pixel.
  ASSERT_EQ(icon.rgba.size(), 4096u);
  // A dark teal ground at the corner's inside, a light ring crossing the middle row.
  const auto pixel = [&](int x, int y) { return icon.rgba.subspan((y * 32 + x) * 4, 4); };
  // pixel(1, 16) starts at byte (16 × 32 + 1) × 4 = 2052; its red byte must be below 64 and its
  // alpha 255, fully opaque.
  EXPECT_LT(pixel(1, 16)[0], 64);
  EXPECT_EQ(pixel(1, 16)[3], 255);
  // Taking the maximum over the whole of row 16 keeps the check true wherever along the row the
  // ring crosses it.
  const auto brightest =
      std::ranges::max(std::views::iota(0, 32) | std::views::transform([&](int x) {
                         return static_cast<int>(pixel(x, 16)[0]);
                       }));
  EXPECT_GT(brightest, 200);
}

TEST_F(ContextTest, AssetProviderServesOnlyTheIndexPage) {
  const auto& assets = *context_->assets;
  const auto page = assets.get("/index.html");
  ASSERT_TRUE(page.has_value());
  // The page served is 555 bytes while the table's stored entry for it is 302 bytes, so the
  // provider does not hand back the stored bytes as they are.
  EXPECT_EQ(page->size(), 555u);
  EXPECT_TRUE(page->starts_with("<!doctype html>"));
  EXPECT_NE(page->find("<title>Corvane</title>"), std::string::npos);
  EXPECT_EQ(corvane_os_generated::asset_table().assets.find("/index.html")->size(), 302u);

  // The provider answers only for the exact path /index.html. The root, an empty path, a missing
  // leading slash, a different case or extension, a trailing slash, a query string and another
  // file name all get nothing.
  for (const char* path : {"/", "", "index.html", "/index.htm", "/INDEX.HTML", "/index.html/",
                           "/index.html?x", "/favicon.ico"}) {
    EXPECT_FALSE(assets.get(path).has_value()) << path;
  }
}

}  // namespace
