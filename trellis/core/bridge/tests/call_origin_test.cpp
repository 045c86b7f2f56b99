#include "trellis/call_origin.hpp"

#include <gtest/gtest.h>

namespace trellis {
namespace {

struct OriginCase {
  const char* url;
  std::optional<std::string> origin;
};

TEST(OriginOf, WritesTheOriginAsBrowsersDo) {
  const OriginCase cases[] = {
      {"http://127.0.0.1:8000/page?x=1#y", "http://127.0.0.1:8000"},
      {"HTTP://Example.COM:80/a", "http://example.com"},
      {"https://app.corvane.example:443/", "https://app.corvane.example"},
      {"https://app.corvane.example:8443/", "https://app.corvane.example:8443"},
      {"http://[::1]:8080/", "http://[::1]:8080"},
      {"trellis://localhost/index.html", "trellis://localhost"},
      {"about:blank", std::nullopt},
      {"mailto:someone@example.com", std::nullopt},
      {"not a url", std::nullopt},
      // Forms the engine never reports (it writes every URI in the standard form first), read as
      // the URL standard reads them.
      {"TRELLIS://LocalHost/index.html", "trellis://localhost"},
      {"trellis://localhost:80/", "trellis://localhost:80"},
      {"wss://chat.corvane.example:443/", "wss://chat.corvane.example"},
      {"http://[0:0:0:0:0:0:0:1]:8080/", "http://[::1]:8080"},
      {"http://0x7f.1/", "http://127.0.0.1"},
      {"file:///etc/hosts", std::nullopt},
      {"http://a b/", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(origin_of(c.url), c.origin) << c.url;
}

struct CallCase {
  std::optional<std::string_view> header;
  std::string_view webview_uri;
  PageOrigin::Kind kind;
  std::string url;
};

TEST(CallOrigin, TheTopPageCallsWithItsUrlAndAFrameWithItsOrigin) {
  const CallCase cases[] = {
      // The top page of the live origin.
      {"http://127.0.0.1:8000", "http://127.0.0.1:8000/settings?tab=1", PageOrigin::Kind::remote,
       "http://127.0.0.1:8000/settings?tab=1"},
      // A frame of another port inside it: only its origin is known.
      {"http://127.0.0.1:8001", "http://127.0.0.1:8000/", PageOrigin::Kind::remote,
       "http://127.0.0.1:8001"},
      // The URI's explicit default port does not make it another origin.
      {"https://app.corvane.example", "https://app.corvane.example:443/x", PageOrigin::Kind::remote,
       "https://app.corvane.example:443/x"},
      // The application's own pages are local; a remote top page cannot lend a frame its URL.
      {"trellis://localhost", "trellis://localhost/index.html", PageOrigin::Kind::local,
       "trellis://localhost/index.html"},
      {"trellis://localhost", "https://app.corvane.example/", PageOrigin::Kind::local,
       "trellis://localhost"},
      {"https://app.corvane.example", "trellis://localhost/", PageOrigin::Kind::remote,
       "https://app.corvane.example"},
      // A page of a server on this machine, the development server's address included, is remote
      // in every build: a development build's pages from there keep the asset scheme's origin.
      {"http://localhost:3000", "http://localhost:3000/index.html", PageOrigin::Kind::remote,
       "http://localhost:3000/index.html"},
      {"http://localhost", "http://localhost/", PageOrigin::Kind::remote, "http://localhost/"},
  };
  for (const auto& c : cases) {
    auto origin = call_origin(c.header, c.webview_uri);
    ASSERT_TRUE(origin) << *c.header;
    EXPECT_EQ(origin->kind, c.kind) << *c.header;
    EXPECT_EQ(origin->url, c.url) << *c.header;
  }
}

TEST(CallOrigin, OnlyTheAssetSchemesOwnHostIsLocal) {
  struct LocalCase {
    std::string_view header;
    PageOrigin::Kind kind;
  };
  const LocalCase cases[] = {
      {"trellis://localhost", PageOrigin::Kind::local},
      {"trellis://app", PageOrigin::Kind::remote},
      {"trellis://evil.example", PageOrigin::Kind::remote},
      {"trellis://localhost.evil.example", PageOrigin::Kind::remote},
      {"trellis://127.0.0.1", PageOrigin::Kind::remote},
      {"trellis://localhost:80", PageOrigin::Kind::remote},
      {"trellis://user@localhost", PageOrigin::Kind::remote},
      {"trellis://LOCALHOST", PageOrigin::Kind::remote},
      {"trellis://", PageOrigin::Kind::remote},
      {"http://localhost", PageOrigin::Kind::remote},
      {"ipc://localhost", PageOrigin::Kind::remote},
  };
  for (const auto& c : cases) {
    // Both as a frame inside another page and as the top page itself.
    for (const std::string& top :
         {std::string("https://app.corvane.example/"), std::string(c.header) + "/index.html"}) {
      auto origin = call_origin(c.header, top);
      ASSERT_TRUE(origin) << c.header;
      EXPECT_EQ(origin->kind, c.kind) << c.header << " in " << top;
    }
  }
}

TEST(CallOrigin, RefusesACallWithoutAnOrigin) {
  for (auto header : {std::optional<std::string_view>{}, std::optional<std::string_view>{""},
                      std::optional<std::string_view>{"null"}}) {
    auto origin = call_origin(header, "http://127.0.0.1:8000/");
    ASSERT_FALSE(origin);
    EXPECT_EQ(origin.error(), "refused: the IPC request carries no origin");
  }
}

}  // namespace
}  // namespace trellis
