/*
 * Tests the deep-link plug-in on a headless application. The settings reader and URL matching are
 * tested directly; then come opened URLs as events and current links while a page listens, links
 * given before any page has loaded, and scheme registration on a temporary XDG desktop. The
 * registration tests share one TestDesktop per process because GIO reads the XDG variables once,
 * so they share its mimeapps.list too. Commands go through call, which builds the plug-in's
 * command key and parses the payload.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "deep_link_settings.hpp"
#include "trellis/areas/areas.hpp"
#include "trellis/headless/command_case.hpp"
#include "trellis/headless/headless_app.hpp"
#include "trellis/plugins/deep_link.hpp"

namespace trellis::plugins::deep_link {
namespace {

namespace fs = std::filesystem;
using headless::answers;
using headless::Call;
using headless::fails;
using headless::HeadlessApp;

// Settings naming one scheme, the one the test desktop's entry declares.
constexpr const char* corvane_settings = R"({"desktop":{"schemes":["corvane"]}})";

// A desktop of the test's own: the XDG variables point at a temporary home whose data directory
// holds "deep-link-test.desktop", installed as a handler of the corvane scheme as the shipped entry
// is. One per process: GIO reads the variables once.
class TestDesktop {
 public:
  // A function-local static: the first call creates the desktop and sets the environment, later
  // calls return the same one, and it is removed at program exit.
  static const TestDesktop& get() {
    static TestDesktop desktop;
    return desktop;
  }
  fs::path mimeapps() const { return root_ / "config" / "mimeapps.list"; }

 private:
  // mkdtemp replaces the six X's in place, so pattern becomes the path of the created directory.
  TestDesktop() {
    std::string pattern = (fs::temp_directory_path() / "deep-link-desktop-XXXXXX").string();
    // The temporary home is needed before any GIO call, so a failure here throws instead of going
    // on.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    fs::create_directories(root_ / "data" / "applications");
    fs::create_directories(root_ / "config");
    fs::create_directories(root_ / "system");
    std::ofstream(root_ / "data" / "applications" / "deep-link-test.desktop")
        << "[Desktop Entry]\nType=Application\nName=Deep link test\nExec=/bin/true %U\n"
           "MimeType=x-scheme-handler/corvane;\nNoDisplay=true\n";
    // GIO finds an entry's MimeType only through the directory's cache, which the desktop's
    // installers (update-desktop-database) write.
    std::ofstream(root_ / "data" / "applications" / "mimeinfo.cache")
        << "[MIME Cache]\nx-scheme-handler/corvane=deep-link-test.desktop;\n";
    // User data and config point into the temporary home, so the user's defaults are written under
    // config; the system directories point at an empty directory, so no installed entry or default
    // outside the test takes part.
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root_ / "system").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root_ / "system").c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    // The session bus points at a socket path that is never created, so no bus connection can be
    // made.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root_ / "no-bus").string()).c_str(), 1);
  }
  ~TestDesktop() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path root_;
};

// A context with one main window. The package name decides the desktop id: the default gives
// deep-link-test.desktop, the entry TestDesktop installs. nullptr leaves the plug-in without
// settings.
ApplicationContext context_with(const char* settings, std::string package = "deep-link-test") {
  ApplicationContext context;
  context.config.identifier = "com.corvane.deeplinktest";
  context.package_info.package_name = std::move(package);
  context.config.app.windows.push_back(WindowSettings{});
  context.config.app.windows.back().label = "main";
  if (settings) context.config.plugins["deep-link"] = Json::parse(settings);
  return context;
}

AppBuilder with_plugin() {
  AppBuilder builder;
  // All areas are added because the tests also use the event area's listen command.
  areas::add_all(builder).plugin(init());
  return builder;
}

InvokeResponse call(HeadlessApp& app, std::string_view command, const char* payload = "{}") {
  return app.call(
      Call{headless::command_key(plugin_name, command), headless::json_payload(payload)});
}

struct SchemesCase {
  const char* settings;
  std::vector<std::string> schemes;
  const char* error;  // nullptr when the entry reads
};

// Rows with an error expect that exact text; the others expect the lowered list. "x-y.z+1" shows
// that digits, minus, dot and plus are allowed after the first letter.
TEST(DeepLinkSettings, ReadsTheDesktopSchemes) {
  const SchemesCase cases[] = {
      {"null", {}, nullptr},
      {"{}", {}, nullptr},
      {R"({"desktop":{}})", {}, nullptr},
      {corvane_settings, {"corvane"}, nullptr},
      {R"({"desktop":{"schemes":["Corvane","x-y.z+1"]}})", {"corvane", "x-y.z+1"}, nullptr},
      {"5", {}, "invalid settings: invalid type: integer `5`, expected a map"},
      {R"({"desktop":{"schemes":"corvane"}})",
       {},
       "invalid settings: `desktop.schemes`: invalid type: string \"corvane\", expected a "
       "sequence"},
      {R"({"desktop":{"schemes":[1]}})",
       {},
       "invalid settings: `desktop.schemes`: invalid type: integer `1`, expected a string"},
      {R"({"desktop":{"schemes":["1x"]}})", {}, "invalid settings: `1x` is not a URL scheme"},
      {R"({"desktop":{"schemes":["corvane:"]}})",
       {},
       "invalid settings: `corvane:` is not a URL scheme"},
  };
  for (const SchemesCase& row : cases) {
    auto schemes = read_schemes(Json::parse(row.settings));
    if (row.error) {
      ASSERT_FALSE(schemes.has_value()) << row.settings;
      EXPECT_EQ(schemes.error(), row.error) << row.settings;
    } else {
      ASSERT_TRUE(schemes.has_value()) << row.settings << ": " << schemes.error();
      EXPECT_EQ(*schemes, row.schemes) << row.settings;
    }
  }
}

// Setup reads the settings during build, so build itself fails, with the reader's message after
// the plug-in's prefix.
TEST(DeepLinkSettings, AnUnreadableEntryFailsTheSetUp) {
  auto app = HeadlessApp::build(with_plugin(), context_with(R"({"desktop":{"schemes":[1]}})"));
  ASSERT_FALSE(app.has_value());
  EXPECT_EQ(
      app.error().text(),
      "failed to initialize plugin `deep-link`: invalid settings: `desktop.schemes`: invalid type: "
      "integer `1`, expected a string");
}

TEST(DeepLinkSettings, OnlyUrlsOfTheSchemesAreDeepLinks) {
  const std::vector<std::string> schemes{"corvane"};
  const std::pair<const char*, bool> cases[] = {
      {"corvane://open/settings", true},
      {"corvane:plain", true},
      {"CorVane://x", true},
      {"corvanex://x", false},
      {"https://corvane/", false},
      {"corvane", false},
      {"/home/u/corvane:x", false},
      {"", false},
  };
  // Matching ignores case but needs the whole scheme before the first colon. A longer scheme,
  // another scheme with the name as host, a bare name, a path and the empty string all fail.
  for (const auto& [url, deep] : cases) EXPECT_EQ(has_scheme_of(url, schemes), deep) << url;
}

// The application started, its page loaded and listening for new links.
class DeepLinkEvents : public ::testing::Test {
 protected:
  // start leaves the page loaded, so these tests receive links as soon as they are opened.
  void SetUp() override {
    auto app = HeadlessApp::start(with_plugin(), context_with(corvane_settings));
    ASSERT_TRUE(app.has_value()) << app.error().text();
    app_.emplace(std::move(*app));
  }
  // Registers a page listener for the new-url event under the given handler id; emitted events
  // then reach the main window as callbacks.
  void listen(std::uint32_t handler) {
    auto answer = app_->call(Call{
        "plugin:event|listen", Json{{"event", std::string(new_url_event)}, {"handler", handler}}});
    ASSERT_TRUE(answer.ok) << answer.json;
  }
  // pump runs what the runtime queued, so the run-event hook has handled the URLs by the time open
  // returns.
  void open(std::vector<std::string> urls) {
    app_->runtime().open_urls(std::move(urls));
    app_->runtime().pump();
  }
  // The payloads of the events the page's listener received, in order.
  std::vector<Json> received() const {
    // Reads every callback the main window has received so far, not only new ones.
    std::vector<Json> payloads;
    // Each callback text is a JSON message with the event name and its payload, and every one must
    // be the new-url event.
    for (const auto& [handler, text] : app_->runtime().window("main")->callbacks()) {
      const Json message = Json::parse(text);
      EXPECT_EQ(message["event"], new_url_event);
      payloads.push_back(message["payload"]);
    }
    return payloads;
  }
  std::optional<HeadlessApp> app_;
};

TEST_F(DeepLinkEvents, EmitsTheLinksThenAnswersThemAsCurrent) {
  // Before any opening there is no current list, so get_current answers null.
  EXPECT_EQ(call(*app_, "get_current"), answers("null"));
  listen(7);
  // The https URL is dropped; the other two keep their order in the event and in get_current.
  open({"corvane://open/a", "https://example.org/", "corvane:b"});
  EXPECT_EQ(received(), (std::vector<Json>{Json::parse(R"(["corvane://open/a","corvane:b"])")}));
  EXPECT_EQ(call(*app_, "get_current"), answers(R"(["corvane://open/a","corvane:b"])"));

  // Later links replace the current ones.
  open({"corvane://second"});
  // received counts every callback so far, so the second opening brings it to two.
  EXPECT_EQ(received().size(), 2u);
  EXPECT_EQ(call(*app_, "get_current"), answers(R"(["corvane://second"])"));
}

TEST_F(DeepLinkEvents, NoDeepLinkNoEventAndTheCurrentStays) {
  listen(7);
  open({"corvane://kept"});
  // Neither opening has a URL of the scheme, and the empty list has none: no event is sent and the
  // first list stays current.
  open({"https://example.org/", "file:///tmp/x"});
  open({});
  EXPECT_EQ(received().size(), 1u);
  EXPECT_EQ(call(*app_, "get_current"), answers(R"(["corvane://kept"])"));
}

// A link is outside input: it reaches the page as a JSON string, byte for byte, never as script.
TEST_F(DeepLinkEvents, ALinkIsDataForThePage) {
  listen(7);
  // The link holds quotes and a closing script tag; it must come back unchanged in the payload and
  // in get_current.
  const std::string hostile = "corvane://x/\"); window.__pwned = true; (\"</script>";
  open({hostile});
  ASSERT_EQ(received().size(), 1u);
  EXPECT_EQ(received()[0], Json::array({hostile}));
  // The answer is compared with write_json's serialisation of the same array, so the escaping must
  // match it exactly.
  EXPECT_EQ(call(*app_, "get_current"), answers(write_json(Json::array({hostile})).value()));
}

// Links the program was started with come before any window or page.
TEST(DeepLinkStart, LinksBeforeThePageAreCurrentAtOnce) {
  // build, unlike start, leaves the app with no page loaded yet.
  auto app = HeadlessApp::build(with_plugin(), context_with(corvane_settings));
  ASSERT_TRUE(app.has_value()) << app.error().text();
  app->runtime().open_urls({"corvane://from-the-start"});
  app->runtime().pump();
  // The list is current before any page has loaded, though its event is still held.
  EXPECT_EQ(call(*app, "get_current"), answers(R"(["corvane://from-the-start"])"));

  // ready loads the page, and the held event is emitted then, before this test listens, so it
  // reaches no listener: only the later link shows up among the callbacks.
  ASSERT_TRUE(app->app().ready().has_value());
  EXPECT_EQ(call(*app, "get_current"), answers(R"(["corvane://from-the-start"])"));
  // Once a page has loaded, links are emitted as they come.
  ASSERT_TRUE(
      app->call(Call{"plugin:event|listen", Json{{"event", "deep-link://new-url"}, {"handler", 3}}})
          .ok);
  app->runtime().open_urls({"corvane://later"});
  app->runtime().pump();
  ASSERT_EQ(app->runtime().window("main")->callbacks().size(), 1u);
  EXPECT_EQ(Json::parse(app->runtime().window("main")->callbacks()[0].second)["payload"],
            Json::array({"corvane://later"}));
}

TEST(DeepLinkStart, WithoutSettingsNothingIsADeepLink) {
  auto app = HeadlessApp::start(with_plugin(), context_with(nullptr));
  ASSERT_TRUE(app.has_value()) << app.error().text();
  app->runtime().open_urls({"corvane://x"});
  app->runtime().pump();
  EXPECT_EQ(call(*app, "get_current"), answers("null"));
  // Without settings no scheme is configured, so URLs are dropped and the scheme commands reject
  // the scheme before any desktop call.
  EXPECT_EQ(call(*app, "is_registered", R"({"protocol":"corvane"})"),
            fails("`corvane` is not a deep-link scheme of this application"));
}

// The scheme's handler on the test desktop, whose entry declares the scheme itself.
TEST(DeepLinkRegistration, RegistersAndUnregistersTheDesktopEntry) {
  // The test desktop is created before the app so that GIO reads the temporary XDG paths.
  const TestDesktop& desktop = TestDesktop::get();
  auto app = HeadlessApp::start(with_plugin(), context_with(corvane_settings));
  ASSERT_TRUE(app.has_value()) << app.error().text();
  const char* corvane = R"({"protocol":"corvane"})";

  // The entry declares the scheme in its MimeType line and in the cache, so it is the default
  // before any register.
  EXPECT_EQ(call(*app, "is_registered", corvane), answers("true"));
  // Resetting the user's choices leaves the entry's declared handling, so unregister also removes
  // the type from the entry.
  EXPECT_EQ(call(*app, "unregister", corvane), answers("null"));
  EXPECT_EQ(call(*app, "is_registered", corvane), answers("false"));
  // A second unregister finds the entry no longer the default and succeeds without changing
  // anything.
  EXPECT_EQ(call(*app, "unregister", corvane), answers("null"));
  EXPECT_EQ(call(*app, "register", corvane), answers("null"));
  // Upper case is lowered on reading, so it names the same scheme.
  EXPECT_EQ(call(*app, "is_registered", R"({"protocol":"CORVANE"})"), answers("true"));
  // register wrote the user's default into the temporary mimeapps.list.
  std::ifstream list(desktop.mimeapps());
  const std::string text{std::istreambuf_iterator<char>(list), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("x-scheme-handler/corvane=deep-link-test.desktop"), std::string::npos)
      << text;
  EXPECT_EQ(call(*app, "unregister", corvane), answers("null"));
  EXPECT_EQ(call(*app, "is_registered", corvane), answers("false"));
}

TEST(DeepLinkRegistration, RefusesWhatItCannotDo) {
  TestDesktop::get();
  // The package not-installed gives a desktop id that no installed entry has: register fails and
  // is_registered answers false.
  auto app = HeadlessApp::start(with_plugin(), context_with(corvane_settings, "not-installed"));
  ASSERT_TRUE(app.has_value()) << app.error().text();
  // The scheme check comes before any desktop call, and a missing protocol is rejected by the
  // argument reader, which names the command.
  const headless::CommandCase cases[] = {
      {"register", R"({"protocol":"corvane"})",
       fails("the desktop entry `not-installed.desktop` is not installed")},
      {"is_registered", R"({"protocol":"corvane"})", answers("false")},
      {"register", R"({"protocol":"https"})",
       fails("`https` is not a deep-link scheme of this application")},
      {"unregister", R"({"protocol":"mailto"})",
       fails("`mailto` is not a deep-link scheme of this application")},
      {"is_registered", "{}",
       fails("invalid args `protocol` for command `is_registered`: command is_registered missing "
             "required key "
             "protocol")},
  };
  for (const auto& row : cases)
    EXPECT_EQ(call(*app, row.command, row.args.c_str()), row.answer) << row.command;
}

}  // namespace
}  // namespace trellis::plugins::deep_link
