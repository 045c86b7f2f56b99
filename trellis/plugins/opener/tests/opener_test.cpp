/*
 * Drives the opener plug-in through a headless app, calling its commands as a page would and
 * comparing the answers. A TestDesktop stands in for the system's default applications and records
 * what each launch received. The fixture grants open_url, open_path and reveal_item_in_dir to
 * local pages labelled "main" and limits the URL scope to mailto, tel, http and https patterns.
 * Because the handler runs after a command has answered, tests poll the record with wait_for.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_desktop.hpp"
#include "trellis/headless/headless_app.hpp"
#include "trellis/plugins/opener/opener.hpp"

namespace trellis::plugins::opener {
namespace {

using headless::Call;
using headless::HeadlessApp;
using test_support::TestDesktop;

namespace fs = std::filesystem;

class OpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before the app is built, so the XDG variables already point at the test desktop.
    desktop_ = &TestDesktop::get();
    AppBuilder builder;
    builder.plugin(Builder().open_js_links_on_click(true).build());
    auto app = HeadlessApp::build(std::move(builder), context_with_opener_scope());
    ASSERT_TRUE(app.has_value()) << app.error().text();
    app_.emplace(std::move(*app));
  }

  // The opener's commands granted to local pages of `main`, and its URL scope as the shipped
  // permission set resolves it.
  static ApplicationContext context_with_opener_scope() {
    ResolvedPermissions resolved;
    // Each key is "plugin:opener|" followed by the command name, the same form that call() sends.
    for (const char* command : {"open_url", "open_path", "reveal_item_in_dir"}) {
      resolved.allow_list[std::string("plugin:opener|") + command].push_back(
          AllowedCommand{CallOrigin::local(), {LabelPattern::compile("main").value()}, {}, {}});
    }
    ScopeLists& scope = resolved.plugin_scopes["opener"];
    // Patterns match case-sensitively, so capitalised schemes and all other schemes fall outside
    // this scope.
    for (const char* pattern : {"mailto:*", "tel:*", "http://*", "https://*"}) {
      scope.allow.push_back(ScopeItem(ScopeItem::Map{{"url", ScopeItem(std::string(pattern))}}));
    }
    ApplicationContext context;
    context.authority = AccessPolicy::checked_by(PermissionAuthority({}, std::move(resolved)));
    return context;
  }

  InvokeResponse call(const std::string& command, Json args) {
    return app_->call(Call{"plugin:opener|" + command, std::move(args)});
  }

  const TestDesktop* desktop_ = nullptr;
  std::optional<HeadlessApp> app_;
};

// Every URL is answered with null first, and only then is the record polled for each one, since
// each launch finishes later.
TEST_F(OpenerTest, OpenUrlHandsAllowedUrlsToTheDefaultApplication) {
  const char* urls[] = {"https://example.com/a?b=1", "http://example.com/", "mailto:a@example.com",
                        "tel:+15551234"};
  for (const char* url : urls) {
    EXPECT_EQ(call("open_url", Json{{"url", url}}), InvokeResponse::resolve("null")) << url;
  }
  for (const char* url : urls) EXPECT_TRUE(desktop_->wait_for(url)) << url;
}

TEST_F(OpenerTest, OpenUrlRefusesWhatTheScopeDoesNotAllow) {
  const char* refused[] = {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,hi",
                           "ftp://example.com/", "HTTPS://example.com/upper"};
  for (const char* url : refused) {
    EXPECT_EQ(call("open_url", Json{{"url", url}}),
              InvokeResponse::reject_text("Not allowed to open URL " + std::string(url)));
  }
  // A later allowed URL arrives; none of the refused ones was ever handed over.
  ASSERT_EQ(call("open_url", Json{{"url", "https://example.com/after"}}),
            InvokeResponse::resolve("null"));
  ASSERT_TRUE(desktop_->wait_for("https://example.com/after"));
  // records() yields whole lines, so count compares exact URLs.
  for (const char* url : refused) EXPECT_EQ(std::ranges::count(desktop_->records(), url), 0) << url;
}

TEST_F(OpenerTest, OpenUrlReadsItsArguments) {
  EXPECT_EQ(
      call("open_url", Json::object()),
      InvokeResponse::reject_text(
          "invalid args `url` for command `open_url`: command open_url missing required key url"));
  // A string `url` passes, and the error names the offending key `with` together with the type it
  // found.
  EXPECT_EQ(call("open_url", Json{{"url", "https://example.com"}, {"with", 3}}),
            InvokeResponse::reject_text("invalid args `with` for command `open_url`: invalid type: "
                                        "integer `3`, expected a string"));
}

// The page cannot choose the application: only the default one opens its URLs.
TEST_F(OpenerTest, OpenUrlRefusesToNameAnApplication) {
  // Even an empty string counts as naming an application and is refused.
  for (const char* with : {"corvane-test-handler.desktop", "no-such-app.desktop", ""}) {
    EXPECT_EQ(call("open_url", Json{{"url", "https://example.com/with"}, {"with", with}}),
              InvokeResponse::reject_text("open_url opens a URL with the system's default "
                                          "application only: `with` cannot name an application"))
        << with;
  }
  // A null `with` is taken as absent, so the URL opens with the default application.
  EXPECT_EQ(call("open_url", Json{{"url", "https://example.com/null-with"}, {"with", nullptr}}),
            InvokeResponse::resolve("null"));
  ASSERT_TRUE(desktop_->wait_for("https://example.com/null-with"));
  // This is the URL used by the refused calls above, and none of them reached the handler.
  EXPECT_EQ(std::ranges::count(desktop_->records(), "https://example.com/with"), 0);
}

TEST_F(OpenerTest, OpenPathOpensFilesByTheirType) {
  const fs::path file = desktop_->root() / "open-path.ics";
  // The system MIME database linked by TestDesktop makes ".ics" text/calendar, a type the test
  // handler is the default for.
  std::ofstream(file) << "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
  EXPECT_EQ(call("open_path", Json{{"path", file.string()}}), InvokeResponse::resolve("null"));
  EXPECT_TRUE(desktop_->wait_for(file.string()));

  // This file is never created, and the test asks only that opening fails, not for the message.
  const auto missing_type =
      call("open_path", Json{{"path", (desktop_->root() / "x.unknown-type").string()}});
  EXPECT_FALSE(missing_type.ok) << missing_type.json;
  EXPECT_EQ(call("open_path", Json{{"path", ""}}),
            InvokeResponse::reject_text("cannot open an empty path"));
}

// open_path still names an application by its desktop id.
TEST_F(OpenerTest, OpenPathWithNamesTheApplication) {
  const fs::path file = desktop_->root() / "open-path-with.txt";
  std::ofstream(file) << "x";
  EXPECT_EQ(
      call("open_path", Json{{"path", file.string()}, {"with", "corvane-test-handler.desktop"}}),
      InvokeResponse::resolve("null"));
  EXPECT_TRUE(desktop_->wait_for(file.string()));
  EXPECT_EQ(call("open_path", Json{{"path", file.string()}, {"with", "no-such-app.desktop"}}),
            InvokeResponse::reject_text("no application has the desktop id no-such-app.desktop"));
}

// The test desktop has no session bus, so no file manager answers, and reveal falls back to
// opening the parent directory, which the handler records.
TEST_F(OpenerTest, RevealWithoutAFileManagerOpensTheDirectory) {
  const fs::path directory = desktop_->root() / "reveal";
  fs::create_directories(directory);
  std::ofstream(directory / "item.ics") << "x";
  EXPECT_EQ(call("reveal_item_in_dir", Json{{"path", (directory / "item.ics").string()}}),
            InvokeResponse::resolve("null"));
  EXPECT_TRUE(desktop_->wait_for(directory.string()));
  // A missing item is refused before anything is launched, with the system's text for ENOENT.
  EXPECT_EQ(call("reveal_item_in_dir", Json{{"path", (directory / "absent.ics").string()}}),
            InvokeResponse::reject_text("No such file or directory"));
}

// Needs no fixture, because only the Builder's output is inspected.
TEST(OpenerBuilder, ThePageScriptComesOnlyWithClickedLinksOn) {
  const Plugin with = Builder().open_js_links_on_click(true).build();
  const Plugin without = Builder().build();
  EXPECT_EQ(with.name(), "opener");
  ASSERT_TRUE(with.page_script().has_value());
  // The page script must name the open_url command as a quoted string.
  EXPECT_NE(with.page_script()->find("\"plugin:opener|open_url\""), std::string::npos);
  EXPECT_FALSE(without.page_script().has_value());
}

}  // namespace
}  // namespace trellis::plugins::opener
