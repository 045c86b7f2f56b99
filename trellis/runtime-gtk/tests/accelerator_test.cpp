#include <gtest/gtest.h>

#include "gtk_runtime.hpp"

namespace trellis::gtk {
namespace {

TEST(GtkAccelerator, WritesAcceleratorsAsGtkReadsThem) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"CmdOrCtrl+Q", "<Primary>q"},
      {"CmdOrCtrl+,", "<Primary>comma"},
      {"CmdOrCtrl+Shift+R", "<Primary><Shift>r"},
      {"Alt+F4", "<Alt>F4"},
      {"F5", "F5"},
      {"", std::nullopt},
      {"CmdOrCtrl+", std::nullopt},
      {"Ctrl+Q+W", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(gtk_accelerator(text), expected) << text;
}

}  // namespace
}  // namespace trellis::gtk
