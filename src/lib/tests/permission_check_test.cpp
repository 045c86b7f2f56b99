// The access check of the bridge against the compiled-in permission set, on the headless runtime.
// Probe plug-ins stand in under every granted name and answer with the entries that admitted the
// call, so a test sees which entries reach a handler and in which order.
#include <gtest/gtest.h>

#include <future>
#include <set>
#include <thread>

#include "corvane_os_generated/context.hpp"
#include "corvane_os_lib/run.hpp"
#include "trellis/headless/headless_app.hpp"
#include "trellis/invoke_body.hpp"

namespace {

using trellis::PageOrigin;
using trellis::headless::Call;
using trellis::headless::HeadlessApp;

const std::string live(corvane_os_generated::corvane_live_origin);

trellis::Json describe(const trellis::AdmittingEntries& acl) {
  trellis::Json out = trellis::Json::array();
  for (const auto& entry : acl) {
    out.push_back(entry.origin.is_local() ? "local" : entry.origin.remote_pattern()->text());
  }
  return out;
}

bool probe(trellis::Invocation& invocation) {
  invocation.reply.respond(trellis::InvokeResponse::resolve(describe(invocation.acl).dump()));
  return true;
}

std::set<std::string> granted_names() {
  std::set<std::string> names{"haptics", "sql"};
  auto context = corvane_os_lib::run.inner(corvane_os_generated::asset_table()).value();
  for (const auto& [key, entries] : context.authority.authority()->resolved().allow_list) {
    names.insert(key.substr(7, key.find('|') - 7));
  }
  return names;
}

class PermissionCheckTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    trellis::AppBuilder builder;
    for (const std::string& name : granted_names()) {
      builder.plugin(trellis::build_or_exit(
          trellis::PluginBuilder(name).invoke_handler(&probe).accept_settings()));
    }
    builder.invoke_handler([](trellis::Invocation& invocation) {
      if (invocation.command != "save_and_open_ics") return false;
      return probe(invocation);
    });
    auto app = HeadlessApp::build(
        std::move(builder), corvane_os_lib::run.inner(corvane_os_generated::asset_table()).value());
    ASSERT_TRUE(app.has_value()) << app.error().text();
    app_ = new HeadlessApp(std::move(*app));
    keys_ = new std::vector<std::string>();
    auto context = corvane_os_lib::run.inner(corvane_os_generated::asset_table()).value();
    for (const auto& [key, entries] : context.authority.authority()->resolved().allow_list) {
      keys_->push_back(key);
    }
  }
  static void TearDownTestSuite() {
    delete app_;
    delete keys_;
  }

  static trellis::InvokeResponse call(std::string key, PageOrigin origin,
                                      std::string window = "main") {
    return app_->call(Call{std::move(key), trellis::Json::object(), std::move(window), "main",
                           std::move(origin)});
  }
  static trellis::InvokeResponse refused(const std::string& key) {
    return trellis::InvokeResponse::reject_text("Command " + key + " not allowed by ACL");
  }
  static trellis::InvokeResponse admitted(trellis::Json entries) {
    return trellis::InvokeResponse::resolve(entries.dump());
  }

  static HeadlessApp* app_;
  static std::vector<std::string>* keys_;
};
HeadlessApp* PermissionCheckTest::app_ = nullptr;
std::vector<std::string>* PermissionCheckTest::keys_ = nullptr;

const PageOrigin local_page = PageOrigin::local("trellis://localhost/index.html");
const PageOrigin live_page = PageOrigin::remote(live + "/dashboard?tab=1#top");

TEST_F(PermissionCheckTest, EdgeCasesOfTheGrants) {
  struct Case {
    std::string key;
    PageOrigin origin;
    trellis::InvokeResponse expected;
  };
  const trellis::Json live_entries{live, live, live + "/*"};
  const std::vector<Case> cases{
      {"plugin:healthkit|daily_summaries", live_page, admitted(live_entries)},
      {"plugin:healthkit|daily_summaries", local_page, admitted({"local"})},
      {"plugin:window|set_theme", live_page, admitted({live, live + "/*"})},
      {"plugin:window|set_theme", local_page, refused("plugin:window|set_theme")},
      {"plugin:opener|open_url", live_page, admitted(live_entries)},
      {"plugin:opener|open_url", local_page, admitted({"local"})},
      {"save_and_open_ics", local_page, admitted(trellis::Json::array())},
      {"save_and_open_ics", live_page, refused("save_and_open_ics")},
      {"plugin:healthkit", local_page, refused("plugin:healthkit")},
      {"plugin:healthkit", live_page, refused("plugin:healthkit")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call(c.key, c.origin), c.expected) << c.key << " from " << c.origin.url;
  }
}

TEST_F(PermissionCheckTest, CommandsOutsideTheGrantsAreRefusedEverywhere) {
  for (const std::string key :
       {"plugin:haptics|vibrate", "plugin:haptics|impact_feedback", "plugin:sql|select",
        "plugin:sql|load", "plugin:opener|reveal_item_in_dir", "plugin:opener|open_path",
        "plugin:app|app_hide", "plugin:window|close", "plugin:webview|create_webview",
        "plugin:global-shortcut|register", "plugin:deep-link|register",
        "plugin:healthkit|daily_summaries_", "plugin:healthkit|Daily_summaries",
        "plugin:core:window|title", "plugin:|title", "plugin:window|"}) {
    for (const PageOrigin& origin : {local_page, live_page}) {
      EXPECT_EQ(call(key, origin), refused(key)) << key << " from " << origin.url;
    }
  }
}

TEST_F(PermissionCheckTest, EveryGrantedKeyIsAdmittedFromEveryPageOfTheLiveOrigin) {
  const std::vector<std::string> pages{live, live + "/", live + "/a/b/c?x=1&y=2#frag",
                                       live + "?only=query", live + "#only-fragment"};
  for (const std::string& key : *keys_) {
    for (const std::string& page : pages) {
      const auto answer = call(key, PageOrigin::remote(page));
      EXPECT_TRUE(answer.ok) << key << " from " << page << ": " << answer.json;
    }
    const auto from_local = call(key, local_page);
    EXPECT_EQ(from_local.ok, key != "plugin:window|set_theme") << key;
  }
}

// Hostile variants of the live origin, made from its parts so that any configured origin works.
std::vector<PageOrigin> hostile_pages() {
  const auto scheme_end = live.find("://");
  const std::string scheme = live.substr(0, scheme_end);
  const std::string authority = live.substr(scheme_end + 3);
  const std::string host = authority.substr(0, authority.find(':'));
  const std::string other_scheme = scheme == "https" ? "http" : "https";
  std::string upper = live;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  std::vector<PageOrigin> pages;
  for (const std::string& url : std::initializer_list<std::string>{
           "https://other.example/",
           scheme + "://evil" + host + "/",           // the live host as a suffix
           scheme + "://evil." + host + "/",          // a subdomain of it
           scheme + "://" + host + ".evil.example/",  // the live host as a prefix
           scheme + "://" + host + "-evil.example/",
           "https://other.example/" + live + "/",           // inside the path
           "https://other.example/?next=" + live,           // inside the query
           "https://other.example/#" + live,                // inside the fragment
           scheme + "://" + authority + "@other.example/",  // as user-info of another host
           scheme + "://" + authority + ":x@other.example/",
           other_scheme + "://" + authority + "/",  // the other scheme
           scheme + "://" + host + ":8443/",        // another port
           scheme + "://" + host + ":1/",
           "https://other.example/" + upper,  // other letter case where nothing folds it
           "null",
           "file:///index.html",
           "file://" + host + "/index.html",
           "data:text/html,<p>" + live + "</p>",
           "blob:" + live + "/0e7f2c1a",
           "about:blank",
           "",
           "trellis://localhost/index.html"}) {
    pages.push_back(PageOrigin::remote(url));
  }
  return pages;
}

TEST_F(PermissionCheckTest, HostileCallersAreRefusedForEveryKey) {
  const auto pages = hostile_pages();
  for (const std::string& key : *keys_) {
    for (const PageOrigin& page : pages) {
      EXPECT_EQ(call(key, page), refused(key)) << key << " from " << page.url;
    }
    for (const std::string window : {"Main", "MAIN", "main2", "main ", " main", "", "mai"}) {
      EXPECT_EQ(call(key, live_page, window), refused(key))
          << key << " in window '" << window << "'";
      EXPECT_EQ(call(key, local_page, window), refused(key))
          << key << " in window '" << window << "'";
    }
  }
}

// The access check needs only the call's header: a refused call is answered without its body
// being asked for, so a body that the engine cannot hand over safely is never touched for it.
TEST_F(PermissionCheckTest, ARefusedCallsBodyIsNeverRead) {
  struct Case {
    std::string key;
    PageOrigin origin;
    std::string window;
    bool admitted;
  };
  const std::vector<Case> cases{
      {"plugin:healthkit|daily_summaries", PageOrigin::remote("https://other.example/"), "main",
       false},
      {"plugin:healthkit|daily_summaries", PageOrigin::remote("trellis://app/index.html"), "main",
       false},
      {"plugin:healthkit|daily_summaries", live_page, "main2", false},
      {"plugin:sql|execute", live_page, "main", false},
      {"plugin:window|set_theme", local_page, "main", false},
      {"save_and_open_ics", live_page, "main", false},
      {"plugin:healthkit|daily_summaries", live_page, "main", true},
      {"save_and_open_ics", local_page, "main", true},
  };
  // Bodies that the reader refuses, and one that it reads; none of them changes a refusal.
  const std::string huge(trellis::max_invoke_body_bytes + 1, ' ');
  for (const std::string& body : {std::string("{}"), std::string("{not json"), huge}) {
    for (const Case& c : cases) {
      int reads = 0;
      const auto answer = app_->call_with_body(
          Call{c.key, trellis::Json::object(), c.window, "main", c.origin},
          [&] {
            ++reads;
            return body;
          },
          "application/json");
      const std::string what = c.key + " from " + c.origin.url + " in " + c.window;
      EXPECT_EQ(reads, c.admitted ? 1 : 0) << what;
      if (!c.admitted) {
        EXPECT_EQ(answer, refused(c.key)) << what;
      } else {
        EXPECT_EQ(answer.ok, body == "{}") << what << ": " << answer.json;
      }
    }
  }
}

// Two web views call at once, from two threads: one on pages of the live origin whose fragment
// changes as the page routes, one that navigates back and forth between the live origin and
// another. Each call is decided by its own page URL, never by an outcome kept for the other's.
TEST_F(PermissionCheckTest, ABurstFromTwoWebviewsIsDecidedByEachOnesOwnUrl) {
  const std::string key = "plugin:healthkit|daily_summaries";
  const auto live_answer = admitted(trellis::Json{live, live, live + "/*"});
  struct Sent {
    std::future<trellis::InvokeResponse> answer;
    trellis::InvokeResponse expected;
    std::string url;
  };
  // More distinct URLs per web view than the check keeps, each asked more than once.
  const std::size_t calls = 4 * trellis::PermissionAuthority::remembered_urls;
  const auto burst = [&](std::string webview, bool navigates) {
    std::vector<Sent> sent;
    for (std::size_t i = 0; i < calls; ++i) {
      const std::string route = "#/day/" + std::to_string(i % (calls / 2));
      const bool on_live = !navigates || i % 2 == 0;
      const std::string url =
          on_live ? live + "/dashboard" + route : "https://other.example/dashboard" + route;
      sent.push_back(Sent{app_->invoke(Call{key, trellis::Json::object(), "main", webview,
                                            PageOrigin::remote(url)}),
                          on_live ? live_answer : refused(key), url});
    }
    return sent;
  };
  auto routing = std::async(std::launch::async, burst, "main", false);
  auto navigating = std::async(std::launch::async, burst, "frame", true);
  for (auto* calls_of : {&routing, &navigating}) {
    for (Sent& one : calls_of->get()) {
      EXPECT_EQ(app_->wait(one.answer), one.expected) << one.url;
    }
  }
}

}  // namespace
