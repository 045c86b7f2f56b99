#include "ipc_scheme.hpp"

#include <gtest/gtest.h>

#include "trellis/call_origin.hpp"

namespace trellis::gtk {
namespace {

// One web view's calls, in order: whatever came before, each is given the origin that call_origin
// gives for its own two texts, never the one kept from an earlier call.
TEST(CallOriginReader, EachCallGetsTheOriginOfItsOwnHeaderAndPage) {
  struct Call {
    std::optional<std::string_view> origin_header;
    std::string_view webview_uri;
  };
  const Call calls[] = {
      {"https://app.example", "https://app.example/"},
      {"https://app.example", "https://app.example/"},
      // The top page moved on within its origin: the page URL follows it.
      {"https://app.example", "https://app.example/settings?tab=2#top"},
      // A frame of another origin calls from the same web view.
      {"https://frame.example", "https://app.example/settings?tab=2#top"},
      {"https://app.example", "https://app.example/settings?tab=2#top"},
      // Refused, also right after an accepted call with the same page.
      {std::nullopt, "https://app.example/settings?tab=2#top"},
      {"", "https://app.example/settings?tab=2#top"},
      {"null", "https://app.example/settings?tab=2#top"},
      {"https://app.example", "https://app.example/settings?tab=2#top"},
      // The web view went to another origin; a frame of the old one still calls.
      {"https://app.example", "https://other.example/"},
      {"https://other.example", "https://other.example/"},
      {"trellis://localhost", "trellis://localhost/index.html"},
      {"trellis://localhost", "trellis://localhost/index.html"},
      {"https://app.example", "trellis://localhost/index.html"},
  };
  CallOriginReader reader;
  for (const Call& call : calls) {
    SCOPED_TRACE(std::string(call.origin_header.value_or("(none)")) + " from " +
                 std::string(call.webview_uri));
    const auto expected = call_origin(call.origin_header, call.webview_uri);
    const auto read = reader.read(call.origin_header, call.webview_uri);
    ASSERT_EQ(read.has_value(), expected.has_value());
    if (!expected) {
      EXPECT_EQ(read.error(), expected.error());
      continue;
    }
    EXPECT_EQ(read->kind, expected->kind);
    EXPECT_EQ(read->url, expected->url);
  }
}

}  // namespace
}  // namespace trellis::gtk
