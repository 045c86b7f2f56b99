/*
 * Drives the app and path areas through a headless application and compares each command's exact
 * JSON answer or failure text. AreaTest starts the app in SetUp with a main window and version
 * 0.3.2, and offers call and expect_rows for table-style checks. BaseDirectoryTest first points
 * HOME and the XDG variables at a per-process temporary tree and then starts the app, so the path
 * area resolves base directories against that tree. The tests cover application facts, run-event
 * listeners, POSIX-style path texts, base directories and their refusals.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "test_context.hpp"
#include "trellis/headless/command_case.hpp"
#include "trellis/headless/headless_app.hpp"
#include "trellis/version.hpp"

namespace trellis {
namespace {

using headless::answers;
using headless::fails;
using headless::HeadlessApp;

// One call of a core area: its key, the arguments as JSON text and the exact answer.
struct AreaCase {
  // The full key as sent, such as plugin:path|join.
  std::string key;
  std::string args;
  // Built with answers() or fails() and compared whole, so failure texts must match character for
  // character.
  InvokeResponse answer;
};

class AreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto context = testing::context_with_main_window();
    // The version row below expects exactly "0.3.2", so the version is set here.
    context.package_info.version = SemanticVersion{0, 3, 2, "", ""};
    auto started = HeadlessApp::start(testing::builder_with_areas(), std::move(context));
    // A fatal failure stops SetUp, and gtest then skips the test body, so no body runs with `app`
    // empty.
    ASSERT_TRUE(started) << started.error().text();
    app.emplace(std::move(*started));
  }
  InvokeResponse call(const std::string& key, const std::string& args = "{}") {
    // `args` is JSON text. The default "{}" passes no arguments.
    return app->call({key, headless::json_payload(args)});
  }
  void expect_rows(std::initializer_list<AreaCase> rows) {
    // Prints the key and arguments on a mismatch, so the failing row can be told apart.
    for (const AreaCase& row : rows)
      EXPECT_EQ(call(row.key, row.args), row.answer) << row.key << ' ' << row.args;
  }
  std::optional<HeadlessApp> app;
};

TEST_F(AreaTest, TheApplicationAreaDescribesTheApplication) {
  // app_hide is not in the area's table, so it fails as an unknown command rather than with an
  // argument error.
  expect_rows({
      {"plugin:app|version", "{}", answers(R"("0.3.2")")},
      {"plugin:app|name", "{}", answers(R"("Corvane")")},
      {"plugin:app|trellis_version", "{}", answers(Json(std::string(framework_version())).dump())},
      {"plugin:app|identifier", "{}", answers(R"("example.corvane.desktop")")},
      {"plugin:app|bundle_type", "{}", answers("null")},
      {"plugin:app|supports_multiple_windows", "{}", answers("true")},
      {"plugin:app|app_hide", "{}", fails("Command app_hide not found")},
  });
}

TEST_F(AreaTest, ARunEventListenerReceivesItsEventUntilRemoved) {
  // The first listener gets id 1. Handler 9 is the callback number that appears in the window's
  // callback record below.
  EXPECT_EQ(call("plugin:app|register_listener", R"({"event": "exit-requested", "handler": 9})"),
            answers("1"));
  ASSERT_TRUE(app->handle().emit("trellis://app/exit-requested", Json{{"code", 0}}));
  // A page event of the same bare name is another event.
  ASSERT_TRUE(app->handle().emit("exit-requested", nullptr));
  // Only the prefixed emit reached handler 9, once, carrying the listener id and the payload.
  const std::vector<std::pair<std::uint32_t, std::string>> one{
      {9, R"({"event":"trellis://app/exit-requested","id":1,"payload":{"code":0}})"}};
  EXPECT_EQ(app->runtime().window("main")->callbacks(), one);

  // Removal uses the id that register_listener answered.
  EXPECT_EQ(call("plugin:app|remove_listener", R"({"event": "exit-requested", "id": 1})"),
            answers("null"));
  ASSERT_TRUE(app->handle().emit("trellis://app/exit-requested", nullptr));
  // The emit after removal adds nothing, so the record still equals `one`.
  EXPECT_EQ(app->runtime().window("main")->callbacks(), one);
}

TEST_F(AreaTest, RunEventListenersRefuseBadArguments) {
  // A space breaks the allowed characters of an event name. A missing handler and a negative id
  // fail as argument errors that name the argument.
  expect_rows({
      {"plugin:app|register_listener", R"({"event": "a b", "handler": 1})",
       fails("invalid args `event` for command `register_listener`: Event name must include only "
             "alphanumeric "
             "characters, `-`, `/`, `:` and `_`.")},
      {"plugin:app|register_listener", R"({"event": "ready"})",
       fails("invalid args `handler` for command `register_listener`: command register_listener "
             "missing required "
             "key handler")},
      {"plugin:app|remove_listener", R"({"event": "ready", "id": -1})",
       fails("invalid args `id` for command `remove_listener`: invalid value: integer `-1`, "
             "expected u32")},
  });
}

// join treats the later "/d" as one more segment, giving "a/c/d", while resolve restarts at any
// absolute part ("/b/c") and prefixes the current directory to a relative result. dirname ignores
// trailing and repeated slashes and has no answer for "/" or "". basename strips `ext` except when
// the whole name equals it. extname answers the last extension without its dot, and fails for a
// dot in a directory name, a leading dot or a trailing dot.
TEST_F(AreaTest, PathTextsFollowPosixRules) {
  // normalize collapses repeated slashes but keeps a trailing one. It keeps ".." that climbs above
  // a relative start, and stops at the root for an absolute one. An empty or fully cancelled path
  // becomes ".".
  expect_rows({
      {"plugin:path|normalize", R"({"path": ""})", answers(R"(".")")},
      {"plugin:path|normalize", R"({"path": "/a/./b/../c"})", answers(R"("/a/c")")},
      {"plugin:path|normalize", R"({"path": "a//b///c/"})", answers(R"("a/b/c/")")},
      {"plugin:path|normalize", R"({"path": "../a/../../b"})", answers(R"("../../b")")},
      {"plugin:path|normalize", R"({"path": "/../.."})", answers(R"("/")")},
      {"plugin:path|normalize", R"({"path": "a/.."})", answers(R"(".")")},
      {"plugin:path|normalize", "{}",
       fails("invalid args `path` for command `normalize`: command normalize missing required key "
             "path")},
      {"plugin:path|join", R"({"paths": ["a", "b/../c", "/d"]})", answers(R"("a/c/d")")},
      {"plugin:path|join", R"({"paths": ["/", "a"]})", answers(R"("/a")")},
      {"plugin:path|join", R"({"paths": ["", ""]})", answers(R"(".")")},
      {"plugin:path|join", R"({"paths": ["a", 1]})",
       fails("invalid args `paths` for command `join`: invalid type: integer `1`, expected a "
             "string")},
      {"plugin:path|join", "{}",
       fails("invalid args `paths` for command `join`: command join missing required key paths")},
      {"plugin:path|resolve", R"({"paths": ["/a", "b", "../c/"]})", answers(R"("/a/c")")},
      {"plugin:path|resolve", R"({"paths": ["/a", "/b", "c"]})", answers(R"("/b/c")")},
      {"plugin:path|resolve", R"({"paths": ["x"]})",
       answers(Json((std::filesystem::current_path() / "x").string()).dump())},
      {"plugin:path|dirname", R"({"path": "/a/b/"})", answers(R"("/a")")},
      {"plugin:path|dirname", R"({"path": "a"})", answers(R"(".")")},
      {"plugin:path|dirname", R"({"path": "//a"})", answers(R"("/")")},
      {"plugin:path|dirname", R"({"path": "a//b"})", answers(R"("a")")},
      {"plugin:path|dirname", R"({"path": "/"})", fails("the root `/` has no parent")},
      {"plugin:path|dirname", R"({"path": ""})", fails("the empty path has no parent")},
      {"plugin:path|basename", R"({"path": "/a/b.html"})", answers(R"("b.html")")},
      {"plugin:path|basename", R"({"path": "/a/b.html", "ext": ".html"})", answers(R"("b")")},
      {"plugin:path|basename", R"({"path": "/a/.html", "ext": ".html"})", answers(R"(".html")")},
      {"plugin:path|basename", R"({"path": "a/b//"})", answers(R"("b")")},
      {"plugin:path|basename", R"({"path": "//"})", fails("the root `//` has no file name")},
      {"plugin:path|extname", R"({"path": "a/b.tar.gz"})", answers(R"("gz")")},
      {"plugin:path|extname", R"({"path": "a.d/README"})",
       fails("the path `a.d/README` has no extension")},
      {"plugin:path|extname", R"({"path": ".profile"})",
       fails("the path `.profile` has no extension")},
      {"plugin:path|extname", R"({"path": "b."})", fails("the path `b.` has no extension")},
      {"plugin:path|is_absolute", R"({"path": "/x"})", answers("true")},
      {"plugin:path|is_absolute", R"({"path": "x/"})", answers("false")},
  });
}

// Base directories under a home of the test's own, with the XDG variables it chooses.
class BaseDirectoryTest : public AreaTest {
 protected:
  // The environment is set before AreaTest::SetUp starts the app, so the path area sees this home.
  // The pid in the name keeps parallel test processes apart.
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("trellis-dirs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "home" / "conf");
    // The relative XDG_DATA_HOME set below is ignored, so data falls back to $HOME/.local/share,
    // as the rows expect.
    home = (root / "home").string();
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/conf").c_str(), 1);
    ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    // Unset so the defaults under HOME apply: $HOME/.cache, no runtime directory, and
    // $HOME/.local/bin.
    for (const char* name : {"XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "XDG_BIN_HOME"}) ::unsetenv(name);
    // In the user-dirs.dirs file under XDG_CONFIG_HOME, documents gets a $HOME-based entry, music
    // a relative one and videos an absolute one. Desktop and pictures get no entry.
    std::ofstream(root / "home" / "conf" / "user-dirs.dirs")
        << "# written by "
           "xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_MUSIC_DIR=\"relative\"\n"
           "XDG_VIDEOS_DIR=\"/media/films\"\n";
    AreaTest::SetUp();
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  // Gives a JSON-quoted path under the test's home, the form that answers() compares against.
  std::string in_home(const std::string& rest) { return Json(home + rest).dump(); }

  std::filesystem::path root;
  std::string home;
};

TEST_F(BaseDirectoryTest, DirectoriesResolveByNumberOrName) {
  // Number 14 must answer what appData does. appConfig joins and normalizes `path` onto
  // XDG_CONFIG_HOME's application directory. desktop, absent from user-dirs.dirs, falls back to
  // $HOME/Desktop. video's absolute entry is used as written.
  expect_rows({
      {"plugin:path|resolve_directory", R"({"directory": 14})",
       answers(in_home("/.local/share/example.corvane.desktop"))},
      {"plugin:path|resolve_directory", R"({"directory": "appData"})",
       answers(in_home("/.local/share/example.corvane.desktop"))},
      {"plugin:path|resolve_directory",
       R"({"directory": "appConfig", "path": "a/../settings.json"})",
       answers(in_home("/conf/example.corvane.desktop/settings.json"))},
      {"plugin:path|resolve_directory", R"({"directory": "appLog"})",
       answers(in_home("/.local/share/example.corvane.desktop/logs"))},
      {"plugin:path|resolve_directory", R"({"directory": "appCache"})",
       answers(in_home("/.cache/example.corvane.desktop"))},
      {"plugin:path|resolve_directory", R"({"directory": 21})", answers(in_home(""))},
      {"plugin:path|resolve_directory", R"({"directory": "document"})", answers(in_home("/Docs"))},
      {"plugin:path|resolve_directory", R"({"directory": "video"})", answers(R"("/media/films")")},
      {"plugin:path|resolve_directory", R"({"directory": "desktop"})",
       answers(in_home("/Desktop"))},
      {"plugin:path|resolve_directory", R"({"directory": "executable"})",
       answers(in_home("/.local/bin"))},
      {"plugin:path|resolve_directory", R"({"directory": "font"})",
       answers(in_home("/.local/share/fonts"))},
  });
}

// The temporary directory is the process's one, as the calendar files use it: TMPDIR as it is
// (not tested, as no other directory is), else "/tmp"; set but empty, it names no directory.
TEST_F(BaseDirectoryTest, TheTemporaryDirectoryComesFromTmpdir) {
  // Saved so the variable the test changes can be put back. If it was unset before, it is left
  // unset afterwards.
  const char* given = std::getenv("TMPDIR");
  const std::optional<std::string> before =
      given ? std::optional<std::string>(given) : std::nullopt;
  // This directory is never created, so the answer shows that TMPDIR is taken without checking
  // that it exists.
  const std::string absent = (root / "absent").string();
  ::setenv("TMPDIR", absent.c_str(), 1);
  expect_rows({
      {"plugin:path|resolve_directory", R"({"directory": "temp"})", answers(Json(absent).dump())},
      {"plugin:path|resolve_directory", R"({"directory": 12, "path": "x.ics"})",
       answers(Json(absent + "/x.ics").dump())},
  });
  ::setenv("TMPDIR", "", 1);
  // An empty TMPDIR fails instead of falling back. Only an unset one falls back to "/tmp", as the
  // next row checks.
  expect_rows({{"plugin:path|resolve_directory", R"({"directory": "temp"})",
                fails("no temp directory: TMPDIR is empty")}});
  ::unsetenv("TMPDIR");
  expect_rows(
      {{"plugin:path|resolve_directory", R"({"directory": "temp"})", answers(R"("/tmp")")}});
  if (before) ::setenv("TMPDIR", before->c_str(), 1);
}

TEST_F(BaseDirectoryTest, DirectoriesThisDesktopLacksAndBadNamesAreRefused) {
  // picture has no entry in user-dirs.dirs. runtime fails because SetUp unset XDG_RUNTIME_DIR. 0
  // and 24 are unknown numbers. 2.0 fails on its type before its value is looked up. A missing key
  // fails as well.
  expect_rows({
      // The entry is not "$HOME/..." nor absolute.
      {"plugin:path|resolve_directory", R"({"directory": "audio"})",
       fails("no audio directory: the desktop's user directories name none")},
      {"plugin:path|resolve_directory", R"({"directory": "picture"})",
       fails("no picture directory: the desktop's user directories name none")},
      {"plugin:path|resolve_directory", R"({"directory": "runtime"})",
       fails("no runtime directory: XDG_RUNTIME_DIR is not an absolute path")},
      {"plugin:path|resolve_directory", R"({"directory": 11})",
       fails("no resource directory: the application's resources are compiled into the program")},
      {"plugin:path|resolve_directory", R"({"directory": 0})",
       fails("invalid args `directory` for command `resolve_directory`: unknown variant `0`, "
             "expected a base "
             "directory's name or number")},
      {"plugin:path|resolve_directory", R"({"directory": 24})",
       fails("invalid args `directory` for command `resolve_directory`: unknown variant `24`, "
             "expected a base "
             "directory's name or number")},
      {"plugin:path|resolve_directory", R"({"directory": "Home"})",
       fails("invalid args `directory` for command `resolve_directory`: unknown variant `Home`, "
             "expected a base "
             "directory's name or number")},
      {"plugin:path|resolve_directory", R"({"directory": 2.0})",
       fails("invalid args `directory` for command `resolve_directory`: invalid type: floating "
             "point `2.0`, "
             "expected u32")},
      {"plugin:path|resolve_directory", "{}",
       fails("invalid args `directory` for command `resolve_directory`: command resolve_directory "
             "missing required "
             "key directory")},
  });
}

}  // namespace
}  // namespace trellis
