/*
 * Tests the save_and_open_ics command on the headless runtime. Each test builds an app with the
 * opener plugin and the shell's command handler under the context from build_context_on_thread,
 * and points TMPDIR at a fresh directory under the test desktop's root. It then calls the command
 * and checks the written bytes, permissions and ownership, and exactly which entries the directory
 * holds. It also checks that the desktop handler was asked to open the file, and the exact
 * rejection texts for bad names, planted entries, failed writes, bad arguments, unknown commands
 * and a remote origin.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

#include "corvane_os_lib/app_command_handler.hpp"
#include "corvane_os_lib/calendar_file.hpp"
#include "corvane_os_lib/context_thread.hpp"
#include "test_desktop.hpp"
#include "trellis/app_paths.hpp"
#include "trellis/headless/headless_app.hpp"
#include "trellis/plugins/opener/opener.hpp"
#include "trellis/unique_fd.hpp"

namespace trellis {
// gtest calls this to print a response in failure messages: "resolve" or "reject", then its JSON.
void PrintTo(const InvokeResponse& response, std::ostream* out) {
  *out << (response.ok ? "resolve " : "reject ") << response.json;
}
}  // namespace trellis

namespace corvane_os_lib {
namespace {

namespace fs = std::filesystem;
using trellis::InvokeBody;
using trellis::InvokeResponse;
using trellis::Json;
using trellis::headless::Call;
using trellis::headless::HeadlessApp;
using trellis::plugins::opener::test_support::TestDesktop;

// A successful save resolves with JSON null.
const InvokeResponse answered_null = InvokeResponse::resolve("null");

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The system's text for an errno value, which is the form the command's rejections take.
std::string os_text(int error) {
  return std::error_code(error, std::system_category()).message();
}

// The shell's handler and the opener on the headless runtime, with TMPDIR at a fresh directory and
// the test desktop's handler as the default application.
class CalendarFileTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX in place, so pattern then names the new directory. TMPDIR is set
  // with overwrite, and tests change it between calls, which shows it is read on each call.
  void SetUp() override {
    desktop_ = &TestDesktop::get();
    std::string pattern = (desktop_->root() / "tmp-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    tmpdir_ = pattern;
    setenv("TMPDIR", tmpdir_.c_str(), 1);

    trellis::AppBuilder builder;
    builder.plugin(trellis::plugins::opener::Builder().open_js_links_on_click(true).build())
        .invoke_handler(&handle_app_command);
    // The compiled-in context, so that calls meet the shipped permission set.
    auto app = HeadlessApp::build(std::move(builder), build_context_on_thread());
    ASSERT_TRUE(app.has_value()) << app.error().text();
    app_.emplace(std::move(*app));
  }
  // Only TMPDIR is reset; the temporary directory stays on disk.
  void TearDown() override { unsetenv("TMPDIR"); }

  // The key defaults to the command's name; other keys test lookup.
  InvokeResponse call(InvokeBody payload, std::string key = "save_and_open_ics") {
    return app_->call(Call{std::move(key), std::move(payload)});
  }
  InvokeResponse save(const std::string& content, const std::string& filename) {
    return call(Json{{"content", content}, {"filename", filename}});
  }
  // Lists only top-level names, which is enough to catch leftover temporary files.
  std::set<std::string> files_in_tmpdir() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(tmpdir_)) names.insert(entry.path().filename());
    return names;
  }

  const TestDesktop* desktop_ = nullptr;
  fs::path tmpdir_;
  std::optional<HeadlessApp> app_;
};

TEST_F(CalendarFileTest, SavesUnderTheFilteredOrDefaultNameAndOpensTheFile) {
  const std::string fallback(default_calendar_file_name);
  // Characters outside the kept set are dropped, such as spaces, parentheses, accents and slashes,
  // while dots stay. "../../etc/x.ics" therefore becomes "....etcx.ics", which stays inside the
  // directory. An uppercase extension, an empty stem, a missing extension, or a name that filters
  // down to ".ics" all take the default name.
  const std::pair<const char*, std::string> cases[] = {
      {"Team Sync (May 3).ics", "TeamSyncMay3.ics"},
      {"R\u00e9union.ics", "Runion.ics"},
      {"x.ics ", "x.ics"},
      {"a.ics", "a.ics"},
      {"../../etc/x.ics", "....etcx.ics"},
      {"invite.ICS", fallback},
      {".ics", fallback},
      {"", fallback},
      {"meeting", fallback},
      {"\u65e5\u672c\u8a9e.ics", fallback},
      {" /\\:()[]\t\r\n", fallback},
  };
  std::set<std::string> expected_files;
  int n = 0;
  for (const auto& [wished, chosen] : cases) {
    // Each case writes distinct content, so each read proves that case's own write.
    const std::string content = "BEGIN:VCALENDAR\r\nSUMMARY:case " + std::to_string(++n) + "\r\n";
    // Members other than the two arguments are ignored.
    EXPECT_EQ(call(Json{{"content", content}, {"filename", wished}, {"uid", 42}}), answered_null)
        << wished;
    EXPECT_EQ(read_file(tmpdir_ / chosen), content) << wished;
    // The test desktop's handler received the saved file's path to open.
    EXPECT_TRUE(desktop_->wait_for((tmpdir_ / chosen).string())) << wished;
    expected_files.insert(chosen);
  }
  // Nothing was written anywhere but under the chosen names inside the temporary directory.
  EXPECT_EQ(files_in_tmpdir(), expected_files);
}

TEST_F(CalendarFileTest, WritesTheContentByteForByteOwnerOnly) {
  // Includes empty content and a non-ASCII multi-byte string, to check that the bytes are written
  // unchanged.
  const std::string contents[] = {
      "",
      "BEGIN:VCALENDAR\r\nSUMMARY:R\u00e9union \u2615 \u4f1a\u8bae\r\nEND:VCALENDAR\r\n",
      "no newline at the end",
  };
  for (const auto& content : contents) {
    ASSERT_EQ(save(content, "content.ics"), answered_null);
    EXPECT_EQ(read_file(tmpdir_ / "content.ics"), content);
  }
  // Opening is checked once, after the last of the three saves.
  EXPECT_TRUE(desktop_->wait_for((tmpdir_ / "content.ics").string()));

  struct stat status {};
  ASSERT_EQ(stat((tmpdir_ / "content.ics").c_str(), &status), 0);
  // Only the owner may read and write the saved file.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(CalendarFileTest, ASecondCallUnderTheSameNameReplacesTheFirst) {
  // The first content is longer, so an in-place write without truncation would leave a tail after
  // "second".
  EXPECT_EQ(save("first, and longer than the second", "same.ics"), answered_null);
  EXPECT_EQ(save("second", "same.ics"), answered_null);
  EXPECT_EQ(read_file(tmpdir_ / "same.ics"), "second");
  // The file was written beside the target and renamed: nothing else is left in the directory.
  EXPECT_EQ(files_in_tmpdir(), std::set<std::string>{"same.ics"});
}

// What another user planted under the name stays as it was: the name then holds a file of ours.
TEST_F(CalendarFileTest, AFilePlantedUnderTheNameIsReplacedNotWritten) {
  // A hard link in the directory to a file outside it; a write through the name would change that
  // file.
  const fs::path victim = desktop_->root() / "hard-link-victim.txt";
  std::ofstream(victim) << "untouched";
  fs::create_hard_link(victim, tmpdir_ / "hard.ics");

  const fs::path foreign = tmpdir_ / "foreign.ics";
  std::ofstream(foreign) << "theirs";
  // Mode 0666 makes the file writable by anyone who opens it by name.
  ASSERT_EQ(chmod(foreign.c_str(), 0666), 0);
  // Another user's file, for a test that runs as root; otherwise a file of ours open to everyone.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
  }
  // Holds the old file open, to read its content and inode after the name is replaced.
  const trellis::UniqueFd theirs(open(foreign.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(theirs.valid());

  EXPECT_EQ(save("payload", "hard.ics"), answered_null);
  EXPECT_EQ(save("payload", "foreign.ics"), answered_null);

  EXPECT_EQ(read_file(victim), "untouched");
  char kept[16] = {};
  // kept starts zeroed and has room to spare, so after 6 bytes it reads as the string "theirs".
  EXPECT_EQ(pread(theirs.get(), kept, sizeof kept, 0), 6);
  EXPECT_EQ(std::string(kept), "theirs");
  struct stat was {};
  ASSERT_EQ(fstat(theirs.get(), &was), 0);
  for (const char* name : {"hard.ics", "foreign.ics"}) {
    struct stat now {};
    ASSERT_EQ(lstat((tmpdir_ / name).c_str(), &now), 0) << name;
    EXPECT_EQ(read_file(tmpdir_ / name), "payload") << name;
    // A new inode owned by us, with mode 0600 and one link, means a fresh file took the name.
    EXPECT_NE(now.st_ino, was.st_ino) << name;
    EXPECT_EQ(now.st_uid, geteuid()) << name;
    EXPECT_EQ(now.st_mode & 0777, 0600u) << name;
    EXPECT_EQ(now.st_nlink, 1u) << name;
  }
  // Both replacements were renamed into place, and no temporary names remain.
  EXPECT_EQ(files_in_tmpdir(), (std::set<std::string>{"hard.ics", "foreign.ics"}));
}

// A write that fails part-way leaves the previous content under the name and no file beside it.
TEST_F(CalendarFileTest, AFailedWriteLeavesThePreviousFileAndNoOther) {
  ASSERT_EQ(save("previous", "full.ics"), answered_null);
  struct rlimit limit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  // Limits files to 4 bytes. Ignoring SIGXFSZ makes the oversized write fail with EFBIG instead of
  // the signal ending the process.
  const struct rlimit small = {4, limit.rlim_max};
  const auto previous_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const InvokeResponse answer = save("longer than the four bytes a file may hold", "full.ics");
  // The limit and the signal handler are restored before any assertion, so later tests write
  // normally.
  setrlimit(RLIMIT_FSIZE, &limit);
  signal(SIGXFSZ, previous_handler);

  // The failure reaches the caller as EFBIG's text, the old content is intact, and the partial
  // temporary file is gone.
  EXPECT_EQ(answer, InvokeResponse::reject_text(os_text(EFBIG)));
  EXPECT_EQ(read_file(tmpdir_ / "full.ics"), "previous");
  EXPECT_EQ(files_in_tmpdir(), std::set<std::string>{"full.ics"});
}

TEST_F(CalendarFileTest, TheTemporaryDirectoryComesFromTmpdir) {
  // Missing directory: the write fails with the system's text and nothing is created.
  setenv("TMPDIR", (tmpdir_ / "absent").c_str(), 1);
  // TMPDIR names a directory that does not exist, so the save is rejected with ENOENT's text and
  // the directory is not created.
  EXPECT_EQ(save("x", "missing.ics"), InvokeResponse::reject_text(os_text(ENOENT)));
  EXPECT_FALSE(fs::exists(tmpdir_ / "absent"));

  // Set but empty: the bare name, from the working directory.
  const fs::path working = tmpdir_ / "working";
  fs::create_directory(working);
  const fs::path previous = fs::current_path();
  fs::current_path(working);
  // An empty TMPDIR yields a bare name, written relative to the working directory, which is
  // restored before the checks.
  setenv("TMPDIR", "", 1);
  EXPECT_EQ(save("relative", "relative.ics"), answered_null);
  fs::current_path(previous);
  EXPECT_EQ(read_file(working / "relative.ics"), "relative");
  EXPECT_TRUE(desktop_->wait_for((working / "relative.ics").string()));

  // Unset: "/tmp" on this system.
  unsetenv("TMPDIR");
  // The process id keeps this name apart from other runs in the shared /tmp; the file is removed
  // at the end.
  const std::string name = "corvane-test-" + std::to_string(getpid()) + ".ics";
  EXPECT_EQ(trellis::temporary_directory(), "/tmp");
  EXPECT_EQ(save("unset", name), answered_null);
  EXPECT_EQ(read_file(fs::path("/tmp") / name), "unset");
  EXPECT_TRUE(desktop_->wait_for("/tmp/" + name));
  fs::remove(fs::path("/tmp") / name);
}

TEST_F(CalendarFileTest, AnEntryPlantedUnderTheNameIsNotWrittenThrough) {
  const fs::path victim = desktop_->root() / "victim.txt";
  std::ofstream(victim) << "untouched";
  const fs::path not_yet = tmpdir_ / "created-through-a-link.txt";
  fs::create_symlink(victim, tmpdir_ / "linked.ics");
  fs::create_symlink(not_yet, tmpdir_ / "dangling.ics");

  // A symbolic link under the name is refused with ELOOP whether its target exists or not. The
  // victim is unchanged, the dangling link's target is not created, and the link itself stays.
  EXPECT_EQ(save("payload", "linked.ics"), InvokeResponse::reject_text(os_text(ELOOP)));
  EXPECT_EQ(save("payload", "dangling.ics"), InvokeResponse::reject_text(os_text(ELOOP)));
  EXPECT_EQ(read_file(victim), "untouched");
  EXPECT_FALSE(fs::exists(not_yet));
  EXPECT_EQ(fs::read_symlink(tmpdir_ / "linked.ics"), victim);

  // A FIFO without a reader would block the writer for ever.
  ASSERT_EQ(mkfifo((tmpdir_ / "fifo.ics").c_str(), 0600), 0);
  // A FIFO under the name is refused with ENXIO, before anything would wait for a reader.
  EXPECT_EQ(save("payload", "fifo.ics"), InvokeResponse::reject_text(os_text(ENXIO)));
  fs::create_directory(tmpdir_ / "directory.ics");
  // A directory under the name is refused with EISDIR, and nothing is written inside it.
  EXPECT_EQ(save("payload", "directory.ics"), InvokeResponse::reject_text(os_text(EISDIR)));
  EXPECT_TRUE(fs::is_empty(tmpdir_ / "directory.ics"));

  // Nothing of the refused writes is left beside the planted entries.
  EXPECT_EQ(files_in_tmpdir(),
            (std::set<std::string>{"linked.ics", "dangling.ics", "fifo.ics", "directory.ics"}));
}

TEST_F(CalendarFileTest, ArgumentErrorsNameTheFirstFaultyArgument) {
  const std::string prefix = "invalid args ";
  const std::string command = " for command `save_and_open_ics`: ";
  // Arguments are checked in order, content before filename, and only the first fault is reported.
  // A map content with filename 1.5 therefore names only content. Non-object JSON counts as
  // missing keys, and a bytes payload has its own text.
  const std::pair<InvokeBody, std::string> cases[] = {
      {Json::object(),
       "`content`" + command + "command save_and_open_ics missing required key content"},
      {Json::parse("[1,2]"),
       "`content`" + command + "command save_and_open_ics missing required key content"},
      {Json{{"content", 5}},
       "`content`" + command + "invalid type: integer `5`, expected a string"},
      {Json{{"content", "x"}},
       "`filename`" + command + "command save_and_open_ics missing required key filename"},
      {Json{{"content", "x"}, {"filename", nullptr}},
       "`filename`" + command + "invalid type: null, expected a string"},
      {Json{{"content", "x"}, {"filename", Json::array()}},
       "`filename`" + command + "invalid type: sequence, expected a string"},
      {Json{{"content", Json::object()}, {"filename", 1.5}},
       "`content`" + command + "invalid type: map, expected a string"},
      {trellis::RawBytes{'B', 'E', 'G'}, "`content`" + command +
                                             "command save_and_open_ics expected a value for key "
                                             "content but the IPC call used a bytes payload"},
  };
  for (const auto& [payload, reason] : cases) {
    EXPECT_EQ(call(payload), InvokeResponse::reject_text(prefix + reason)) << reason;
  }
  // No rejected call leaves a file.
  EXPECT_TRUE(files_in_tmpdir().empty());
}

TEST_F(CalendarFileTest, OtherApplicationCommandNamesAreNotFound) {
  // Lookup is exact: a different case, a trailing space, a prefix, an extra letter or an empty
  // name are all not found.
  for (const char* name : {"Save_and_open_ics", "save_and_open_ICS", "save_and_open_ics ",
                           "save_and_open_ic", "save_and_open_icss", ""}) {
    EXPECT_EQ(call(Json{{"content", "x"}, {"filename", "x.ics"}}, name),
              InvokeResponse::reject_text("Command " + std::string(name) + " not found"))
        << '"' << name << '"';
  }
  EXPECT_TRUE(files_in_tmpdir().empty());
}

TEST_F(CalendarFileTest, TheLiveOriginIsRefused) {
  Call remote{"save_and_open_ics", Json{{"content", "x"}, {"filename", "remote.ics"}}};
  // A call from a remote page origin is rejected by the ACL before the handler runs, so nothing is
  // written.
  remote.origin = trellis::PageOrigin::remote("https://app.corvane.example/");
  EXPECT_EQ(app_->call(std::move(remote)),
            InvokeResponse::reject_text("Command save_and_open_ics not allowed by ACL"));
  EXPECT_TRUE(files_in_tmpdir().empty());
}

}  // namespace
}  // namespace corvane_os_lib
