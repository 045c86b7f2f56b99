// The calendar command on a desktop where no application takes calendar files: the write succeeds
// and the opening fails. A program of its own, because GIO reads the desktop's XDG directories
// once per process and the other calendar tests need a desktop that has a handler.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "corvane_os_lib/app_command_handler.hpp"
#include "corvane_os_lib/context_thread.hpp"
#include "trellis/headless/command_case.hpp"
#include "trellis/headless/headless_app.hpp"
#include "trellis/plugins/opener/opener.hpp"

namespace corvane_os_lib {
namespace {

namespace fs = std::filesystem;
using trellis::InvokeResponse;
using trellis::Json;
using trellis::headless::Call;
using trellis::headless::HeadlessApp;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CalendarOpenFailureTest : public ::testing::Test {
 protected:
  // Before anything in the process asks GIO: the system's MIME database (so that *.ics is a
  // calendar file) and no applications at all, and no session bus.
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "corvane-no-handler-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = new fs::path(pattern);
    for (const char* dir : {"data", "config", "system", "system-config", "tmp"}) {
      fs::create_directories(*root_ / dir);
    }
    if (fs::exists("/usr/share/mime"))
      fs::create_directory_symlink("/usr/share/mime", *root_ / "system" / "mime");
    setenv("XDG_DATA_HOME", (*root_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (*root_ / "config").c_str(), 1);
    setenv("XDG_DATA_DIRS", (*root_ / "system").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (*root_ / "system-config").c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (*root_ / "no-bus").string()).c_str(), 1);
    setenv("TMPDIR", (*root_ / "tmp").c_str(), 1);
  }
  static void TearDownTestSuite() {
    unsetenv("TMPDIR");
    std::error_code ignored;
    fs::remove_all(*root_, ignored);
    delete root_;
  }

  void SetUp() override {
    trellis::AppBuilder builder;
    builder.plugin(trellis::plugins::opener::Builder().open_js_links_on_click(true).build())
        .invoke_handler(&handle_app_command);
    auto app = HeadlessApp::build(std::move(builder), build_context_on_thread());
    ASSERT_TRUE(app.has_value()) << app.error().text();
    app_.emplace(std::move(*app));
  }

  static fs::path* root_;
  std::optional<HeadlessApp> app_;
};
fs::path* CalendarOpenFailureTest::root_ = nullptr;

TEST_F(CalendarOpenFailureTest, TheAnswerIsTheOpenersErrorAndTheFileStaysWritten) {
  const std::string content = "BEGIN:VCALENDAR\r\nSUMMARY:no handler\r\nEND:VCALENDAR\r\n";
  const InvokeResponse answer = app_->call(
      Call{"save_and_open_ics", Json{{"content", content}, {"filename", "Unopened.ics"}}});

  const fs::path written = *root_ / "tmp" / "Unopened.ics";
  EXPECT_EQ(read_file(written), content);
  // The opener, asked the same on its own, fails with the text the page received.
  const auto opened =
      trellis::plugins::opener::opener(app_->handle()).open_path(written.string(), std::nullopt);
  ASSERT_FALSE(opened.has_value());
  EXPECT_FALSE(opened.error().text().empty());
  EXPECT_EQ(answer, InvokeResponse::reject_text(opened.error().text()));
  EXPECT_EQ(read_file(written), content);
}

}  // namespace
}  // namespace corvane_os_lib
