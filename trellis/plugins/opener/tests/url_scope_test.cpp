/*
 * Unit tests for wildcard_matches and url_allowed that need no app. A table of pattern and text
 * pairs pins down the whole-text, case-sensitive star matching. Hand-built scopes then show how
 * allow and deny values, of the right and the wrong shape, combine.
 */
#include <gtest/gtest.h>

#include "trellis/plugins/opener/url_scope.hpp"

namespace trellis::plugins::opener {
namespace {

TEST(WildcardMatches, MatchesTheWholeTextWithStarsAsAnyRun) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"https://*", "https://example.com/a?b#c", true},
      {"https://*", "https://", true},
      {"https://*", "http://example.com", false},
      {"https://*", " https://example.com", false},
      {"https://*", "HTTPS://example.com", false},
      {"mailto:*", "mailto:a@example.com", true},
      {"*.example.com", "https://a.example.com", true},
      {"*.example.com", "https://a.example.com.evil", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYcZ", false},
      {"**", "", true},
      {"*", "anything", true},
      {"", "", true},
      {"", "x", false},
      {"exact", "exact", true},
      {"exact", "exactly", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wildcard_matches(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
  }
}

// The "href" key, the bare string and the integer "url" are all skipped by value_matches, so
// "tel:" has no allow value.
TEST(UrlAllowed, NeedsOneAllowValueAndNoDenyValue) {
  const UrlScope scope{
      {Json{{"url", "https://*"}}, Json{{"url", "mailto:*"}}, Json{{"href", "tel:*"}},
       Json("tel:*"), Json{{"url", 7}}},
      {Json{{"url", "https://blocked.example/*"}}},
  };
  EXPECT_TRUE(url_allowed(scope, "https://example.com"));
  EXPECT_TRUE(url_allowed(scope, "mailto:someone@example.com"));
  EXPECT_FALSE(url_allowed(scope, "https://blocked.example/page"));
  // Values of the wrong shape match nothing.
  EXPECT_FALSE(url_allowed(scope, "tel:+441234"));
  // An empty allow list allows nothing, because any_of over nothing is false.
  EXPECT_FALSE(url_allowed(UrlScope{}, "https://example.com"));
}

// The shipped scope: each of the two grants naming the default URLs contributes the four patterns.
TEST(UrlAllowed, TheOpenersOwnScopeAdmitsTheFourSchemesOnly) {
  UrlScope scope;
  // The duplicates change nothing, because one matching allow value is enough.
  for (int grant = 0; grant < 2; ++grant) {
    for (const char* pattern : {"mailto:*", "tel:*", "http://*", "https://*"}) {
      scope.allow.push_back(Json{{"url", pattern}});
    }
  }
  for (const char* url :
       {"https://example.com/x", "http://127.0.0.1:3000/", "mailto:a@b.example", "tel:+15551234"}) {
    EXPECT_TRUE(url_allowed(scope, url)) << url;
  }
  for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,<b>x</b>",
                          "ftp://example.com/", "HTTPS://example.com", "Mailto:a@b.example",
                          "https:example.com", "", "about:blank", "corvane://settings"}) {
    EXPECT_FALSE(url_allowed(scope, url)) << url;
  }
}

}  // namespace
}  // namespace trellis::plugins::opener
