#include <gtest/gtest.h>

#include "trellis/capability.hpp"

namespace {

using trellis::PermissionReference;

TEST(PermissionReferenceTest, SplitsAtTheLastColon) {
  struct Case {
    std::string text, manifest_key, identifier;
  };
  for (const Case& c : std::vector<Case>{
           {"healthkit:default", "healthkit", "default"},
           {"core:window:allow-set-theme", "core:window", "allow-set-theme"},
           {"core:default", "core", "default"},
           {"opener:allow-default-urls", "opener", "allow-default-urls"},
           {"allow-local", "", "allow-local"},
       }) {
    auto reference = PermissionReference::parse(c.text);
    ASSERT_TRUE(reference.has_value()) << c.text << ": " << reference.error().text();
    EXPECT_EQ(reference->manifest_key(), c.manifest_key) << c.text;
    EXPECT_EQ(reference->identifier(), c.identifier) << c.text;
  }
}

TEST(PermissionReferenceTest, RefusesTextsOutsideTheForm) {
  const std::string longest = "healthkit:" + std::string(106, 'a');
  ASSERT_EQ(longest.size(), 116u);
  EXPECT_TRUE(PermissionReference::parse(longest).has_value());
  EXPECT_TRUE(PermissionReference::parse("core::x").has_value());

  for (const std::string& text : std::initializer_list<std::string>{
           "", longest + "a", "healthkit:extra:default", "healthkit:default-",
           "healthkit:default:", "-healthkit:default", ":default", "healthkit-:default",
           "healthkit:-default", "healthkit::default", "health kit:default", "healthkit:déf",
           "healthkit:default_x", "trellis-plugin-sql:default", std::string("a\0b", 3)}) {
    auto reference = PermissionReference::parse(text);
    EXPECT_FALSE(reference.has_value()) << text;
    if (!reference) {
      EXPECT_TRUE(reference.error().debug().starts_with("InvalidPermissionReference("));
    }
  }
}

}  // namespace
