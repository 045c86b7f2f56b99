#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <set>
#include <string>

#include "trellis/headless/command_case.hpp"
#include "trellis/headless/headless_app.hpp"
#include "trellis/plugins/sql/sql.hpp"

namespace trellis::plugins::sql {
namespace {

using headless::Call;
using headless::HeadlessApp;

// Used both to build the app and to form the configuration directory path that config_dir returns.
constexpr const char* identifier = "com.corvane.sqltest";

// Expected answers: ok wraps resolved JSON text, and error wraps a rejection carrying plain text.
InvokeResponse ok(const char* json) {
  return InvokeResponse::resolve(json);
}
InvokeResponse error(std::string_view text) {
  return InvokeResponse::reject_text(text);
}

// An application with the SQL bridge whose configuration directory is under a fresh
// XDG_CONFIG_HOME.
class SqlBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the trailing XXXXXX in place and creates the directory, so each test gets
    // its own root; a null return fails the setup.
    std::string pattern = (std::filesystem::temp_directory_path() / "sql-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Set before the app is built, so that the databases land under root_/config/<identifier>,
    // where config_dir looks for them.
    ASSERT_EQ(setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1), 0);
    AppBuilder builder;
    builder.plugin(Builder().build());
    ApplicationContext context;
    context.config.identifier = identifier;
    auto app = HeadlessApp::build(std::move(builder), std::move(context));
    ASSERT_TRUE(app.has_value()) << app.error().text();
    app_.emplace(std::move(*app));
  }

  void TearDown() override {
    // The app is released before its directory tree is removed.
    app_.reset();
    std::filesystem::remove_all(root_);
  }

  InvokeResponse call(std::string_view command, const char* payload) {
    // Runs the command and returns its answer once it has one.
    return app_->call(Call{"plugin:sql|" + std::string(command), Json::parse(payload)});
  }
  std::future<InvokeResponse> invoke(std::string_view command, const char* payload) {
    // Returns at once with a future, so a test can issue another command while this one is
    // pending.
    return app_->invoke(Call{"plugin:sql|" + std::string(command), Json::parse(payload)});
  }
  std::filesystem::path config_dir() const { return root_ / "config" / identifier; }

  std::filesystem::path root_;
  std::optional<HeadlessApp> app_;
};

TEST_F(SqlBridge, CreatesInsertsSelectsAndClosesARealDatabaseFile) {
  EXPECT_EQ(call("load", R"json({"db":"sqlite:notes.db"})json"),
            ok(R"json("sqlite:notes.db")json"));
  // Loading creates the file inside the configuration directory.
  EXPECT_TRUE(std::filesystem::is_regular_file(config_dir() / "notes.db"));
  // Loading again keeps the open connection.
  EXPECT_EQ(call("load", R"json({"db":"sqlite:notes.db"})json"),
            ok(R"json("sqlite:notes.db")json"));

  // execute answers a pair: a CREATE gives [0,0] and each insert gives [1,n], so the pair reads as
  // rows changed and then the last inserted row id.
  EXPECT_EQ(call("execute", R"json({"db":"sqlite:notes.db","values":[],
      "query":"CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT, score REAL, n INTEGER, flag, extra)"})json"),
            ok("[0,0]"));
  // true is bound as 1 and the object as its JSON text, which the reload at the end reads back.
  EXPECT_EQ(call("execute", R"json({"db":"sqlite:notes.db",
      "query":"INSERT INTO notes (body, score, n, flag, extra) VALUES (?, ?, ?, ?, ?)",
      "values":["first", 2.5, -7, true, {"tags":["a"]}]})json"),
            ok("[1,1]"));
  // The values fill $1 to $5 in the order they appear; 9223372036854775807 is the largest signed
  // 64-bit integer and stays an integer.
  EXPECT_EQ(call("execute", R"json({"db":"sqlite:notes.db",
      "query":"INSERT INTO notes (body, score, n, flag, extra) VALUES ($1, $2, $3, $4, $5)",
      "values":[null, null, 9223372036854775807, false, [1,2]]})json"),
            ok("[1,2]"));
  // Only row 2 passes id > 1; false comes back as 0 and the array as the text [1,2].
  EXPECT_EQ(
      call("select", R"json({"db":"sqlite:notes.db","values":[1],
      "query":"SELECT id, body, score, n, flag, extra FROM notes WHERE id > ? ORDER BY id"})json"),
      ok(R"json([{"body":null,"extra":"[1,2]","flag":0,"id":2,"n":9223372036854775807,"score":null}])json"));
  // Only row 1 has n below 0, so its -7 becomes -6 (checked after the reload); the second member
  // stays 2, the last row inserted.
  EXPECT_EQ(call("execute",
                 R"json({"db":"sqlite:notes.db","query":"UPDATE notes SET n = n + 1 WHERE n < ?",
      "values":[0]})json"),
            ok("[1,2]"));

  EXPECT_EQ(call("close", R"json({"db":"sqlite:notes.db"})json"), ok("true"));
  // A second close answers false, and a select on the closed string is refused as not loaded.
  EXPECT_EQ(call("close", R"json({"db":"sqlite:notes.db"})json"), ok("false"));
  EXPECT_EQ(call("select", R"json({"db":"sqlite:notes.db","query":"SELECT 1","values":[]})json"),
            error(R"json(database "sqlite:notes.db" is not loaded)json"));

  // The rows were written to the file: a new connection reads them back.
  EXPECT_EQ(call("load", R"json({"db":"sqlite:notes.db"})json"),
            ok(R"json("sqlite:notes.db")json"));
  // The new connection reads row 1 from the file as written, with the flag as 1, the object as
  // text, and the n changed by the UPDATE.
  EXPECT_EQ(
      call("select", R"json({"db":"sqlite:notes.db","values":[],
      "query":"SELECT body, score, n, flag, extra FROM notes WHERE id = 1"})json"),
      ok(R"json([{"body":"first","extra":"{\"tags\":[\"a\"]}","flag":1,"n":-6,"score":2.5}])json"));
}

TEST_F(SqlBridge, AnswersEachKindOfColumn) {
  ASSERT_EQ(call("load", R"json({"db":"sqlite:kinds.db"})json"),
            ok(R"json("sqlite:kinds.db")json"));
  // One column per storage class, including empty text as "" and an empty blob as [].
  EXPECT_EQ(call("select", R"json({"db":"sqlite:kinds.db","values":[],
      "query":"SELECT 1 AS i, 1.5 AS f, 'text' AS t, '' AS e, NULL AS n, x'00ff10' AS b, x'' AS z"})json"),
            ok(R"json([{"b":[0,255,16],"e":"","f":1.5,"i":1,"n":null,"t":"text","z":[]}])json"));
  // A query yielding no rows answers an empty array.
  EXPECT_EQ(
      call("select", R"json({"db":"sqlite:kinds.db","values":[],"query":"SELECT 1 WHERE 0"})json"),
      ok("[]"));
}

TEST_F(SqlBridge, EnforcesForeignKeysOnEveryConnection) {
  ASSERT_EQ(call("load", R"json({"db":"sqlite:fk.db"})json"), ok(R"json("sqlite:fk.db")json"));
  // The three statements run in order and their counts add up: 0, 0 and 1 give [1,1].
  ASSERT_EQ(call("execute", R"json({"db":"sqlite:fk.db","values":[],"query":
      "CREATE TABLE owners (id INTEGER PRIMARY KEY); CREATE TABLE pets (owner INTEGER REFERENCES owners(id)); INSERT INTO owners (id) VALUES (1);"})json"),
            ok("[1,1]"));
  EXPECT_EQ(
      call("execute", R"json({"db":"sqlite:fk.db","query":"INSERT INTO pets (owner) VALUES (?)",
      "values":[1]})json"),
      ok("[1,1]"));
  // Owner 2 does not exist, so the insert fails even though the test never turns foreign keys on
  // itself.
  EXPECT_EQ(
      call("execute", R"json({"db":"sqlite:fk.db","query":"INSERT INTO pets (owner) VALUES (?)",
      "values":[2]})json"),
      error("FOREIGN KEY constraint failed"));
  // Deleting a referenced owner is refused as well, and the select shows that the first pet is
  // still there.
  EXPECT_EQ(
      call("execute", R"json({"db":"sqlite:fk.db","query":"DELETE FROM owners","values":[]})json"),
      error("FOREIGN KEY constraint failed"));
  EXPECT_EQ(call("select",
                 R"json({"db":"sqlite:fk.db","query":"SELECT owner FROM pets","values":[]})json"),
            ok(R"json([{"owner":1}])json"));
}

TEST_F(SqlBridge, StoresAValueHoldingSqlVerbatim) {
  ASSERT_EQ(call("load", R"json({"db":"sqlite:inject.db"})json"),
            ok(R"json("sqlite:inject.db")json"));
  ASSERT_EQ(call("execute", R"json({"db":"sqlite:inject.db","values":[],
      "query":"CREATE TABLE t (v TEXT)"})json"),
            ok("[0,0]"));
  // The text is bound as a value, so it is stored and matched verbatim and the table survives.
  EXPECT_EQ(call("execute", R"json({"db":"sqlite:inject.db","query":"INSERT INTO t (v) VALUES (?)",
      "values":["x'); DROP TABLE t; --"]})json"),
            ok("[1,1]"));
  EXPECT_EQ(call("select", R"json({"db":"sqlite:inject.db","query":"SELECT v FROM t WHERE v = ?",
      "values":["x'); DROP TABLE t; --"]})json"),
            ok(R"json([{"v":"x'); DROP TABLE t; --"}])json"));
}

TEST_F(SqlBridge, RefusesNamesOutsideTheConfigurationDirectory) {
  const struct {
    const char* db;
    const char* expected;
  } cases[] = {
      {"sqlite:../escape.db", R"json(invalid database name "../escape.db")json"},
      {"sqlite:sub/inner.db", R"json(invalid database name "sub/inner.db")json"},
      {"sqlite:/tmp/absolute.db", R"json(invalid database name "/tmp/absolute.db")json"},
      {"sqlite:..", R"json(invalid database name "..")json"},
      {"sqlite:.", R"json(invalid database name ".")json"},
      {"sqlite:", R"json(invalid database name "")json"},
      {"escape.db", R"json(unsupported connection string "escape.db")json"},
      {"postgres://localhost/db",
       R"json(unsupported connection string "postgres://localhost/db")json"},
  };
  // Each bad string is refused with its message prefix; closing it answers false because nothing
  // was stored under it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.db);
    const InvokeResponse answer = app_->call(Call{"plugin:sql|load", Json{{"db", c.db}}});
    EXPECT_FALSE(answer.ok);
    EXPECT_TRUE(Json::parse(answer.json).get<std::string>().starts_with(c.expected)) << answer.json;
    EXPECT_EQ(app_->call(Call{"plugin:sql|close", Json{{"db", c.db}}}), ok("false"));
  }
  // No file or directory was made for the refused names.
  EXPECT_FALSE(std::filesystem::exists(root_ / "config" / "escape.db"));
  EXPECT_FALSE(std::filesystem::exists(config_dir() / "sub"));
  // A NUL cannot shorten a name into another one.
  const InvokeResponse nul =
      app_->call(Call{"plugin:sql|load", Json{{"db", std::string("sqlite:a.db\0.x", 14)}}});
  EXPECT_FALSE(nul.ok) << nul.json;
  // The load fails and a.db does not appear, so the name was not cut short at the NUL.
  EXPECT_FALSE(std::filesystem::exists(config_dir() / "a.db"));
}

// A statement may open further database files (ATTACH, VACUUM INTO) only inside the configuration
// directory, and no database file through a symbolic link.
TEST_F(SqlBridge, OpensNoDatabaseFileOutsideTheConfigurationDirectory) {
  ASSERT_EQ(call("load", R"json({"db":"sqlite:main.db"})json"), ok(R"json("sqlite:main.db")json"));
  // Canonical, so that the paths built below match the resolved directory under which the plugin
  // names its files.
  const std::filesystem::path config = std::filesystem::canonical(config_dir());
  const std::filesystem::path outside = root_ / "outside.db";
  const std::filesystem::path victim = root_ / "victim.db";
  // victim sits outside with known content. link-out.db points to it, and link-in.db points to
  // inner.db inside, which does not exist yet.
  std::ofstream(victim) << "untouched";
  std::filesystem::create_symlink(victim, config / "link-out.db");
  std::filesystem::create_symlink(config / "inner.db", config / "link-in.db");
  // An SQL string literal (the test's paths hold no quote).
  const auto quoted = [](const std::filesystem::path& path) { return "'" + path.string() + "'"; };
  // Builds the expected refusal text by quoting the name as a JSON string.
  const auto refused = [&](const std::string& name) {
    return error("the database file " + Json(name).dump() +
                 " is refused: only a file inside the application's configuration directory can "
                 "be opened, named by its absolute path");
  };
  const std::string literal_only =
      "ATTACH takes its database file's name as a string literal, so that the name can be checked "
      "before the statement runs";
  // Each query runs on main.db with its values, and the whole answer must equal the listed
  // rejection.
  const struct {
    std::string query;
    Json values;
    InvokeResponse answer;
  } refusals[] = {
      {"ATTACH DATABASE " + quoted(outside) + " AS o", Json::array(), refused(outside.string())},
      {"VACUUM INTO " + quoted(outside), Json::array(), refused(outside.string())},
      {"ATTACH " + quoted(config / "../escape.db") + " AS o", Json::array(),
       refused((config / "../escape.db").string())},
      {"VACUUM INTO " + quoted(config / "link-out.db"), Json::array(),
       refused((config / "link-out.db").string())},
      // A sibling whose name begins with the directory's.
      {"ATTACH " + quoted(config.string() + "-evil/x.db") + " AS o", Json::array(),
       refused(config.string() + "-evil/x.db")},
      // Taken from the working directory, which is not the configuration directory.
      {"ATTACH 'relative.db' AS o", Json::array(), refused("relative.db")},
      {"ATTACH " + quoted("file:" + (config / "uri.db").string() + "?mode=rwc") + " AS o",
       Json::array(),
       error("the database file " +
             Json("file:" + (config / "uri.db").string() + "?mode=rwc").dump() +
             " is refused: URI file names are not accepted")},
      {"ATTACH ? AS o", Json::array({(config / "bound.db").string()}), error(literal_only)},
      {"ATTACH " + quoted(config.string() + "/") + " || 'computed.db' AS o", Json::array(),
       error(literal_only)},
      // VACUUM INTO checks the name it computed when it runs.
      {"VACUUM INTO ?", Json::array({outside.string()}), refused(outside.string())},
      {"VACUUM INTO " + quoted(root_.string() + "/") + " || 'outside.db'", Json::array(),
       refused(outside.string())},
      {"PRAGMA temp_store_directory = " + quoted(root_), Json::array(),
       error("PRAGMA temp_store_directory cannot be set: SQLite's files stay where the system "
             "keeps them")},
      // SQLite reads pragma names in any letter case.
      {"PRAGMA Data_Store_DIRECTORY = " + quoted(root_), Json::array(),
       error("PRAGMA data_store_directory cannot be set: SQLite's files stay where the system "
             "keeps them")},
      {"SELECT FTS3_Tokenizer('simple')", Json::array(),
       error("fts3_tokenizer() is not available: it passes native pointers")},
  };
  // The structured binding names the fields in order: query, values, answer.
  for (const auto& [query, values, answer] : refusals) {
    EXPECT_EQ(
        app_->call(Call{"plugin:sql|execute",
                        Json{{"db", "sqlite:main.db"}, {"query", query}, {"values", values}}}),
        answer)
        << query;
  }
  // After every refusal, root_ still holds only config and victim: no file named outside the
  // directory was created.
  EXPECT_EQ(std::set<std::filesystem::path>(std::filesystem::directory_iterator(root_), {}),
            (std::set<std::filesystem::path>{root_ / "config", victim}));

  // The link is not followed to a file inside either, when it is attached or loaded.
  EXPECT_EQ(app_->call(Call{"plugin:sql|execute",
                            Json{{"db", "sqlite:main.db"},
                                 {"query", "ATTACH " + quoted(config / "link-in.db") + " AS o"},
                                 {"values", Json::array()}}}),
            error("unable to open database: " + (config / "link-in.db").string() +
                  ": the name is a symbolic link, which is not followed"));
  // Loading either link by connection string fails the same way, whichever side its target lies
  // on.
  for (const char* link : {"sqlite:link-in.db", "sqlite:link-out.db"}) {
    EXPECT_EQ(app_->call(Call{"plugin:sql|load", Json{{"db", link}}}),
              error("unable to open database file: the name is a symbolic link, which is not "
                    "followed"))
        << link;
  }
  // Neither link target was created or changed: inner.db and outside.db are absent, and victim
  // still holds its text.
  EXPECT_FALSE(std::filesystem::exists(config / "inner.db"));
  EXPECT_FALSE(std::filesystem::exists(outside));
  std::ifstream victim_file(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim_file), {}), "untouched");

  // Inside the directory, by absolute path, in memory, or SQLite's own temporary database.
  const std::string allowed[] = {
      "ATTACH " + quoted(config / "other.db") + " AS other",
      "CREATE TABLE other.t (x); INSERT INTO other.t VALUES (1)",
      "VACUUM other INTO " + quoted(config / "copy.db"),
      "ATTACH ':memory:' AS scratch",
      "ATTACH '' AS temporary",
      "VACUUM",
      "PRAGMA temp_store_directory",
  };
  // The allowed queries share main.db's connection and run in order, so other stays attached for
  // the CREATE and the VACUUM that follow. Each must succeed.
  for (const auto& query : allowed) {
    EXPECT_TRUE(app_->call(Call{"plugin:sql|execute", Json{{"db", "sqlite:main.db"},
                                                           {"query", query},
                                                           {"values", Json::array()}}})
                    .ok)
        << query;
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(config / "other.db"));
  // The VACUUM copy is a full database; loading it reads back the row written through the
  // attachment.
  ASSERT_EQ(call("load", R"json({"db":"sqlite:copy.db"})json"), ok(R"json("sqlite:copy.db")json"));
  EXPECT_EQ(
      call("select", R"json({"db":"sqlite:copy.db","query":"SELECT x FROM t","values":[]})json"),
      ok(R"json([{"x":1}])json"));
}

TEST_F(SqlBridge, AnswersSqlErrorsWithSqliteMessage) {
  ASSERT_EQ(call("load", R"json({"db":"sqlite:errors.db"})json"),
            ok(R"json("sqlite:errors.db")json"));
  // A rejection carries SQLite's own message text.
  EXPECT_EQ(
      call("select",
           R"json({"db":"sqlite:errors.db","query":"SELECT * FROM missing","values":[]})json"),
      error("no such table: missing"));
  EXPECT_EQ(call("execute", R"json({"db":"sqlite:errors.db","query":"SELEC 1","values":[]})json"),
            error(R"json(near "SELEC": syntax error)json"));
}

TEST_F(SqlBridge, RefusesAValueCountThatDoesNotFitTheParametersBeforeRunning) {
  ASSERT_EQ(call("load", R"json({"db":"sqlite:count.db"})json"),
            ok(R"json("sqlite:count.db")json"));
  ASSERT_EQ(call("execute",
                 R"json({"db":"sqlite:count.db","query":"CREATE TABLE t (a, b)","values":[]})json"),
            ok("[0,0]"));
  // One value for two parameters is refused, and the message gives the minimum needed.
  EXPECT_EQ(call("execute", R"json({"db":"sqlite:count.db","query":"INSERT INTO t VALUES (?, ?)",
      "values":[1]})json"),
            error("the query has more parameters than values: 1 given, at least 2 needed"));
  // Three values for two parameters are refused as well; the count of 0 below shows that neither
  // statement ran.
  EXPECT_EQ(call("execute", R"json({"db":"sqlite:count.db","query":"INSERT INTO t VALUES (?, ?);",
      "values":[1, 2, 3]})json"),
            error("the query has fewer parameters than values: 3 given, 2 used"));
  EXPECT_EQ(
      call("select",
           R"json({"db":"sqlite:count.db","query":"SELECT count(*) AS n FROM t","values":[]})json"),
      ok(R"json([{"n":0}])json"));
  // Statements of one query take the values in order.
  EXPECT_EQ(call("execute", R"json({"db":"sqlite:count.db","values":[1, 2, 3, 4],
      "query":"INSERT INTO t VALUES (?, ?); INSERT INTO t VALUES (?, ?)"})json"),
            ok("[2,2]"));
  EXPECT_EQ(
      call(
          "select",
          R"json({"db":"sqlite:count.db","query":"SELECT a, b FROM t ORDER BY a","values":[]})json"),
      ok(R"json([{"a":1,"b":2},{"a":3,"b":4}])json"));
}

TEST_F(SqlBridge, ReadsItsArgumentsWithTheReader) {
  // A missing key and a wrongly typed key are both refused, and the message names the key and the
  // command.
  EXPECT_EQ(call("load", R"json({})json"),
            error("invalid args `db` for command `load`: command load missing required key db"));
  EXPECT_EQ(call("execute", R"json({"db":"sqlite:a.db","query":"SELECT 1"})json"),
            error("invalid args `values` for command `execute`: command execute missing required "
                  "key values"));
  EXPECT_EQ(call("select", R"json({"db":"sqlite:a.db","query":7,"values":[]})json"),
            error("invalid args `query` for command `select`: invalid type: integer `7`, expected "
                  "a string"));
  EXPECT_EQ(
      call("close", R"json({"db":1})json"),
      error("invalid args `db` for command `close`: invalid type: integer `1`, expected a string"));
}

TEST_F(SqlBridge, ClosingEveryDatabaseAnswersWhetherAnyWasOpen) {
  // close without db closes every database, answering false when none was open.
  EXPECT_EQ(call("close", R"json({})json"), ok("false"));
  ASSERT_EQ(call("load", R"json({"db":"sqlite:one.db"})json"), ok(R"json("sqlite:one.db")json"));
  ASSERT_EQ(call("load", R"json({"db":"sqlite:two.db"})json"), ok(R"json("sqlite:two.db")json"));
  // A null db closes every database too, so each named close afterwards answers false.
  EXPECT_EQ(call("close", R"json({"db":null})json"), ok("true"));
  EXPECT_EQ(call("close", R"json({"db":"sqlite:one.db"})json"), ok("false"));
  EXPECT_EQ(call("close", R"json({"db":"sqlite:two.db"})json"), ok("false"));
}

// A long query holds only its own connection: another database answers meanwhile, and closing the
// busy one leaves the running query to finish on it.
TEST_F(SqlBridge, ALongQueryDoesNotHoldUpOtherDatabases) {
  ASSERT_EQ(call("load", R"json({"db":"sqlite:slow.db"})json"), ok(R"json("sqlite:slow.db")json"));
  ASSERT_EQ(call("load", R"json({"db":"sqlite:quick.db"})json"),
            ok(R"json("sqlite:quick.db")json"));
  // The recursive count over five million rows is started without waiting for it.
  auto slow = invoke("select", R"json({"db":"sqlite:slow.db","values":[],"query":
      "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 5000000) SELECT count(*) AS n FROM c"})json");
  EXPECT_EQ(
      call("select", R"json({"db":"sqlite:quick.db","query":"SELECT 2 AS two","values":[]})json"),
      ok(R"json([{"two":2}])json"));
  // An order, not a time: the quick answer came while the slow query had not yet answered.
  EXPECT_EQ(slow.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  // wait allows the slow answer up to two minutes and returns it.
  EXPECT_EQ(app_->wait(slow, std::chrono::minutes(2)), ok(R"json([{"n":5000000}])json"));
  // Closed only now: a close that overtook the query's task before it began would rightly leave
  // the query no database.
  EXPECT_EQ(call("close", R"json({"db":"sqlite:slow.db"})json"), ok("true"));
}

TEST_F(SqlBridge, TakesOnlyItsOwnCommandNames) {
  // Names are matched exactly: a different letter case, a trailing space, or an unknown name is
  // each rejected.
  for (const char* name : {"Load", "load ", "migrate", "query"}) {
    EXPECT_EQ(call(name, "{}"), error("Command " + std::string(name) + " not found"));
  }
}

}  // namespace
}  // namespace trellis::plugins::sql
