/*
 * Checks how an invoke answer becomes an IPC reply and how a request's path and body are read.
 * reply_of maps a resolved answer to status 200 with its JSON text unchanged, and a rejection to
 * status 400 with its text as one JSON string. command_key_of percent-decodes the path after its
 * slash into a command key. payload_of reads a body by content type: JSON is parsed, and other
 * bodies are kept as raw bytes. Each refusal is a 400 whose JSON is a string with a fixed prefix.
 */
#include "ipc_message.hpp"

#include <gtest/gtest.h>

namespace trellis::gtk {
namespace {

TEST(IpcReply, AnAnswerIsItsJsonTextWithItsStatus) {
  // A resolved answer keeps its JSON text byte for byte, while rejected text is quoted into a JSON
  // string.
  EXPECT_EQ(reply_of(InvokeResponse::resolve(R"({"active":false})")).status, 200);
  EXPECT_EQ(reply_of(InvokeResponse::resolve(R"({"active":false})")).json, R"({"active":false})");
  EXPECT_EQ(reply_of(InvokeResponse::reject_text("Command x not found")).status, 400);
  EXPECT_EQ(reply_of(InvokeResponse::reject_text("Command x not found")).json,
            R"("Command x not found")");
}

// A reply must be JSON, not JS: text from the page comes back as a JSON string and nothing else,
// whatever script-like text it holds.
TEST(IpcReply, MustBeJsonNotJs) {
  const std::string hostile[] = {
      R"("); window.__pwned = true; ("")",     "</script><script>window.__pwned = true</script>",
      "'; window.__pwned = true; '",           "\u2028\u2029 line separators",
      "back\\slash \"quotes\" and \n newline",
  };
  for (const std::string& text : hostile) {
    // Each script-like text is framed inside the rejection text. The reply must parse back to
    // exactly one JSON string equal to that text, begin and end with a quote, and so carry no code
    // around it.
    const IpcReply reply = reply_of(InvokeResponse::reject_text("Command " + text + " not found"));
    auto value = parse_json(reply.json);
    ASSERT_TRUE(value) << reply.json;
    ASSERT_TRUE(value->is_string()) << reply.json;
    EXPECT_EQ(value->get<std::string>(), "Command " + text + " not found");
    EXPECT_EQ(reply.json.front(), '"');
    EXPECT_EQ(reply.json.back(), '"');
  }
}

TEST(IpcRequest, ReadsTheCommandKeyFromThePath) {
  EXPECT_EQ(command_key_of("/plugin%3Aaudio-session%7Cbegin_playback"),
            "plugin:audio-session|begin_playback");
  EXPECT_EQ(command_key_of("/save_and_open_ics"), "save_and_open_ics");
  // These are refused with 400: an empty path, a bare slash, an invalid escape, and an escape that
  // decodes to a NUL byte.
  for (const char* bad : {"", "/", "/bad%zzescape", "/nul%00inside"}) {
    auto key = command_key_of(bad);
    ASSERT_FALSE(key) << bad;
    EXPECT_EQ(key.error().status, 400) << bad;
  }
}

TEST(IpcRequest, ReadsJsonOrRawBytes) {
  auto raw = payload_of("application/octet-stream", std::string("\x00\xff{", 3));
  ASSERT_TRUE(raw);
  EXPECT_EQ(std::get<RawBytes>(*raw), (RawBytes{0x00, 0xff, '{'}));

  // With a duplicate key, the later value wins: the body reads as {"days":8}.
  auto json = payload_of("application/json", R"({"days":7,"days":8})");
  ASSERT_TRUE(json);
  EXPECT_EQ(std::get<Json>(*json), Json::parse(R"({"days":8})"));

  // Bodies that must be refused are unparseable text, an empty body, trailing text, a number that
  // overflows, and nesting 200000 levels deep.
  const std::string bad[] = {
      "{not json",
      "",
      "{\"a\":1} trailing",
      "1e400",
      R"({"days":-1e999})",
      R"({"event":"x","payload":)" + std::string(200'000, '[') + std::string(200'000, ']') + "}"};
  for (const std::string& body : bad) {
    SCOPED_TRACE(body.substr(0, 40));
    auto malformed = payload_of("application/json", body);
    ASSERT_FALSE(malformed);
    EXPECT_EQ(malformed.error().status, 400);
    auto text = parse_json(malformed.error().json);
    ASSERT_TRUE(text && text->is_string());
    EXPECT_TRUE(text->get<std::string>().starts_with("IPC request body is not valid JSON: "))
        << *text;
  }
  EXPECT_EQ(parse_json(payload_of("application/json", "1e400").error().json).value(),
            "IPC request body is not valid JSON: [json.exception.out_of_range.406] number overflow "
            "parsing '1e400'");
  // The prefix before the first bracket is 23 bytes, so byte 151 is the 129th bracket.
  EXPECT_EQ(parse_json(payload_of("application/json", bad[5]).error().json).value(),
            "IPC request body is not valid JSON: nesting deeper than 128 levels at byte 151");
}

}  // namespace
}  // namespace trellis::gtk
