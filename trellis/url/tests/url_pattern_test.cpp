#include "trellis/url/url_pattern.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using trellis::UrlPattern;

constexpr const char* live_origin = "https://app.corvane.example";

struct PageCase {
  const char* url;
  bool admitted;
};

void PrintTo(const PageCase& page, std::ostream* out) {
  *out << (page.admitted ? "admits " : "refuses ") << '"' << page.url << '"';
}

// Both forms of the live-origin permission pattern must admit and refuse the same pages.
class LiveOriginPatternTest : public testing::TestWithParam<std::tuple<std::string, PageCase>> {};

TEST_P(LiveOriginPatternTest, AdmitsOnlyPagesOfTheLiveOrigin) {
  const auto& [text, page] = GetParam();
  auto pattern = UrlPattern::compile_with_completion(text);
  ASSERT_TRUE(pattern) << pattern.error().text();
  EXPECT_EQ(pattern->matches(page.url), page.admitted) << text << " against " << page.url;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LiveOriginPatternTest,
    testing::Combine(testing::Values(std::string(live_origin), std::string(live_origin) + "/*"),
                     testing::Values(
                         // Every page of the origin, whatever its path, query and fragment.
                         PageCase{"https://app.corvane.example", true},
                         PageCase{"https://app.corvane.example/", true},
                         PageCase{"https://app.corvane.example/settings/profile", true},
                         PageCase{"https://app.corvane.example/Settings", true},
                         PageCase{"https://app.corvane.example/?tab=health", true},
                         PageCase{"https://app.corvane.example/#visits", true},
                         PageCase{"https://app.corvane.example/a/b?c=d#e", true},
                         PageCase{"https://app.corvane.example/a/../b/./c", true},
                         // Host and scheme case, the default port and percent-encoded host
                         // characters are folded away by the URL parser.
                         PageCase{"https://APP.Corvane.EXAMPLE/", true},
                         PageCase{"HTTPS://app.corvane.example/", true},
                         PageCase{"https://app.corvane.example:443/", true},
                         PageCase{"https://app%2Ecorvane.example/", true},
                         // User-info does not change the origin.
                         PageCase{"https://user:secret@app.corvane.example/", true},
                         // Other origins.
                         PageCase{"https://other.example/", false},
                         PageCase{"https://corvane.example/", false},
                         PageCase{"https://sub.app.corvane.example/", false},
                         PageCase{"https://app.corvane.example.evil.com/", false},
                         PageCase{"https://app.corvane.example%2eevil.com/", false},
                         PageCase{"https://evilapp.corvane.example/", false},
                         PageCase{"https://app.corvane.example./", false},
                         PageCase{"https://app.corvane.examplE.evil.com/", false},
                         // The live origin as text inside another URL.
                         PageCase{"https://evil.com/https://app.corvane.example", false},
                         PageCase{"https://evil.com/?next=https://app.corvane.example", false},
                         PageCase{"https://evil.com/#https://app.corvane.example", false},
                         PageCase{"https://app.corvane.example@evil.com/", false},
                         PageCase{"https://app.corvane.example:443@evil.com/", false},
                         PageCase{"https://user@app.corvane.example@evil.com/", false},
                         // Another scheme or port.
                         PageCase{"http://app.corvane.example/", false},
                         PageCase{"wss://app.corvane.example/", false},
                         PageCase{"https://app.corvane.example:8443/", false},
                         PageCase{"https://app.corvane.example:80/", false},
                         // Opaque and local origins, and text that is no URL.
                         PageCase{"null", false}, PageCase{"", false},
                         PageCase{"app.corvane.example", false},
                         PageCase{"//app.corvane.example/", false},
                         PageCase{"file:///home/user/app.corvane.example", false},
                         PageCase{"data:text/html,https://app.corvane.example", false},
                         PageCase{"blob:https://app.corvane.example/4b1d", false},
                         PageCase{"about:blank", false},
                         PageCase{"javascript:location='https://app.corvane.example'", false},
                         PageCase{"trellis://localhost/", false})));

TEST(UrlPatternCompletion, FillsOnlyMissingPathSearchAndHash) {
  auto bare = UrlPattern::compile_with_completion(live_origin);
  ASSERT_TRUE(bare) << bare.error().text();
  EXPECT_EQ(bare->text(), live_origin);
  EXPECT_EQ(bare->protocol(), "https");
  EXPECT_EQ(bare->hostname(), "app.corvane.example");
  EXPECT_EQ(bare->port(), "");
  EXPECT_EQ(bare->pathname(), "*");
  EXPECT_EQ(bare->search(), "*");
  EXPECT_EQ(bare->hash(), "*");

  // A root path widens to every path; a given path, query or fragment stays as it is.
  auto root = UrlPattern::compile_with_completion("https://app.corvane.example/");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->pathname(), "*");
  EXPECT_TRUE(root->matches("https://app.corvane.example/deep/page"));

  auto settings = UrlPattern::compile_with_completion("https://app.corvane.example/settings");
  ASSERT_TRUE(settings);
  EXPECT_TRUE(settings->matches("https://app.corvane.example/settings?x#y"));
  // Path case is significant to the URL standard.
  EXPECT_FALSE(settings->matches("https://app.corvane.example/Settings"));
  EXPECT_FALSE(settings->matches("https://app.corvane.example/settings/more"));

  auto query = UrlPattern::compile_with_completion("https://app.corvane.example/app?mode=live");
  ASSERT_TRUE(query);
  EXPECT_EQ(query->pathname(), "/app");
  EXPECT_EQ(query->search(), "mode=live");
  EXPECT_EQ(query->hash(), "*");
  EXPECT_TRUE(query->matches("https://app.corvane.example/app?mode=live#top"));
  EXPECT_FALSE(query->matches("https://app.corvane.example/app?mode=LIVE"));
  EXPECT_FALSE(query->matches("https://app.corvane.example/app"));
}

TEST(UrlPatternCompletion, RejectsTextThatIsNoAbsolutePattern) {
  for (const char* text : {"", "/settings", "app.corvane.example", "https://{app", "https://(a"}) {
    auto pattern = UrlPattern::compile_with_completion(text);
    ASSERT_FALSE(pattern) << text;
    EXPECT_NE(pattern.error().text().find("invalid URL pattern"), std::string::npos);
  }
}

TEST(UrlPatternSharing, CopiesMatchFromSeveralThreadsAtOnce) {
  auto compiled = UrlPattern::compile_with_completion(live_origin);
  ASSERT_TRUE(compiled);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([copy = *compiled, &wrong] {
      for (int i = 0; i < 500; ++i) {
        std::string page =
            "https://app.corvane.example/page/" + std::to_string(i) + "?q=" + std::to_string(i);
        if (!copy.matches(page)) ++wrong;
        if (copy.matches("https://evil.example/page/" + std::to_string(i))) ++wrong;
        auto result = copy.exec(page);
        if (!result || result->pathname.input != "/page/" + std::to_string(i)) ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

// A URL drops tabs and newlines, so the text between two wildcards can encode to nothing. The
// component strings written back must still compile, to the same matches.
TEST(UrlPatternComponentText, WildcardsKeptApartWhenTheTextBetweenThemEncodesToNothing) {
  struct Case {
    const char* text;
    const char* url;
  };
  for (const Case& c : {
           Case{"https://h/?*\r*+", "https://h/?a"},
           Case{"https://h/*\n*+", "https://h/a/b"},
           Case{"https://h/#*\t{\t}?*", "https://h/#x"},
           Case{"https://h/:a\t*", "https://h/x"},
       }) {
    auto pattern = UrlPattern::compile(c.text);
    ASSERT_TRUE(pattern) << c.text << ": " << pattern.error().text();
    trellis::UrlPatternInit init;
    init.protocol = pattern->protocol();
    init.username = pattern->username();
    init.password = pattern->password();
    init.hostname = pattern->hostname();
    init.port = pattern->port();
    init.pathname = pattern->pathname();
    init.search = pattern->search();
    init.hash = pattern->hash();
    auto again = UrlPattern::compile(init);
    ASSERT_TRUE(again) << c.text << ": " << again.error().text();
    EXPECT_EQ(again->search(), pattern->search()) << c.text;
    EXPECT_EQ(again->pathname(), pattern->pathname()) << c.text;
    EXPECT_EQ(again->hash(), pattern->hash()) << c.text;
    EXPECT_EQ(again->matches(c.url), pattern->matches(c.url)) << c.text;
    EXPECT_TRUE(pattern->matches(c.url)) << c.text;
  }
}

}  // namespace

// International host names go through the URL standard's domain-to-ASCII step, in the pattern and
// in the page URL alike, so that both meet in their punycode form.
TEST(UrlPatternInternationalHosts, MatchAsTheirAsciiForm) {
  struct Case {
    const char* url;
    bool admitted;
  };
  for (const char* text :
       {"https://bücher.example", "https://xn--bcher-kva.example", "https://BÜCHER.example/*"}) {
    auto pattern = UrlPattern::compile_with_completion(text);
    ASSERT_TRUE(pattern) << text << ": " << pattern.error().text();
    EXPECT_EQ(pattern->hostname(), "xn--bcher-kva.example") << text;
    for (const Case& page : {
             Case{"https://bücher.example/", true},
             Case{"https://xn--bcher-kva.example/shop", true},
             Case{"https://XN--BCHER-KVA.example/", true},
             Case{"https://BÜCHER.EXAMPLE/", true},
             Case{"https://b%C3%BCcher.example/", true},
             Case{"https://bücher\u3002example/", true},  // an ideographic full stop
             Case{"https://bucher.example/", false},
             Case{"https://xn--bcher-kva.example.evil.com/", false},
             Case{"https://b%FFcher.example/", false},
         }) {
      EXPECT_EQ(pattern->matches(page.url), page.admitted) << text << " against " << page.url;
    }
  }
}

TEST(UrlPatternInternationalHosts, RefusesInvalidPunycodeAndDisallowedCodePoints) {
  auto any_https = UrlPattern::compile_with_completion("https://*");
  ASSERT_TRUE(any_https);
  ASSERT_TRUE(any_https->matches("https://a.b.c.example/"));
  for (const char* url :
       {"https://a.b.c.xn--pokxncvks/", "https://a.b.c.XN--pokxncvks/", "https://xn--/",
        "https://a\u200Db.example/", "https://\uFFFD.example/"}) {
    EXPECT_FALSE(any_https->matches(url)) << url;
  }
  EXPECT_FALSE(UrlPattern::compile_with_completion("https://a.b.c.xn--pokxncvks"));
}

// The framework shows these texts as they are: a start-up failure prints the diagnostic form, the
// build of the permission set the text.
TEST(UrlPatternErrorText, QuotesThePatternAndGivesTheReason) {
  struct Case {
    std::string pattern;
    const char* text;
    const char* debug;
  };
  for (const Case& c : {
           Case{"https://{app", R"(invalid URL pattern "https://{app": no closing brace)",
                R"(UrlPatternError { pattern: "https://{app", reason: "no closing brace" })"},
           Case{"a\"b\\c\nd", R"(invalid URL pattern "a\"b\\c\nd": no closing brace)",
                R"(UrlPatternError { pattern: "a\"b\\c\nd", reason: "no closing brace" })"},
           // A byte that is not UTF-8 is written as U+FFFD, not refused by the writer.
           Case{"https://\xff/", "invalid URL pattern \"https://\uFFFD/\": no closing brace",
                "UrlPatternError { pattern: \"https://\uFFFD/\", reason: \"no closing brace\" }"},
       }) {
    const trellis::UrlPatternError error(c.pattern, "no closing brace");
    EXPECT_EQ(error.text(), c.text);
    EXPECT_EQ(error.debug(), c.debug);
  }

  auto relative = UrlPattern::compile_with_completion("/settings");
  ASSERT_FALSE(relative);
  EXPECT_EQ(relative.error().text(),
            R"(invalid URL pattern "/settings": the pattern gives no protocol)");
  EXPECT_EQ(relative.error().pattern(), "/settings");
}
