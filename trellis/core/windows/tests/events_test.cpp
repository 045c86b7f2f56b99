/*
 * Tests page events on the headless runtime: the page's plugin:event listen, unlisten, emit and
 * emit_to commands, and the application's emit and emit_to. The fixture adds a second window,
 * "other", beside the main one. page_call sends a call as from a web view's page, listen registers
 * a handler id for any target, and delivered reads the (callback id, JSON) pairs a window's page
 * received. Each delivery is a record of the event, the listener id and the payload, and listener
 * ids count up from 1 across every event in the app.
 */
#include <gtest/gtest.h>

#include <thread>

#include "test_context.hpp"
#include "trellis/events.hpp"
#include "trellis/headless/headless_app.hpp"

namespace trellis {
namespace {

using headless::HeadlessApp;

class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto context = testing::context_with_main_window();
    WindowSettings other;
    other.label = "other";
    other.url = WindowUrl::app("index.html");
    context.config.app.windows.push_back(other);
    auto started = HeadlessApp::start(testing::builder_with_areas(), std::move(context));
    ASSERT_TRUE(started) << started.error().text();
    app.emplace(std::move(*started));
  }

  InvokeResponse page_call(const std::string& key, Json args, const std::string& webview = "main") {
    return app->call({key, std::move(args), webview, webview});
  }
  InvokeResponse listen(const std::string& event, std::uint32_t handler,
                        const std::string& webview = "main") {
    return page_call("plugin:event|listen",
                     {{"event", event}, {"target", {{"kind", "Any"}}}, {"handler", handler}},
                     webview);
  }
  std::vector<std::pair<std::uint32_t, std::string>> delivered(const std::string& label = "main") {
    return app->runtime().window(label)->callbacks();
  }

  std::optional<HeadlessApp> app;
};

TEST_F(EventsTest, AListenerReceivesTheEventAsJsonData) {
  // The first listener gets id 1, which comes back as the answer and again as the delivered
  // record's id.
  EXPECT_EQ(listen("corvane://settings", 41), InvokeResponse::resolve("1"));
  ASSERT_TRUE(app->handle().emit("corvane://settings", nullptr));
  EXPECT_EQ(delivered(), (std::vector<std::pair<std::uint32_t, std::string>>{
                             {41, R"({"event":"corvane://settings","id":1,"payload":null})"}}));
}

// Whatever the payload holds reaches the page as the JSON library wrote it.
TEST_F(EventsTest, APayloadIsDataNotScript) {
  ASSERT_TRUE(listen("deep-link://new-url", 7).ok);
  // The strings contain quotes, a closing script tag and a line separator; the payload must come
  // back to the page's callback as equal JSON data.
  const Json payload = Json::array({R"("); window.__pwned = true; (")", "</script>\u2028"});
  ASSERT_TRUE(app->handle().emit("deep-link://new-url", payload));
  ASSERT_EQ(delivered().size(), 1u);
  auto sent = parse_json(delivered().front().second);
  ASSERT_TRUE(sent);
  EXPECT_EQ((*sent)["payload"], payload);
}

TEST_F(EventsTest, UnlistenStopsTheDeliveries) {
  ASSERT_TRUE(listen("corvane://settings", 41).ok);
  // eventId is the id that listen answered.
  EXPECT_EQ(page_call("plugin:event|unlisten", {{"event", "corvane://settings"}, {"eventId", 1}}),
            InvokeResponse::resolve("null"));
  ASSERT_TRUE(app->handle().emit("corvane://settings", nullptr));
  EXPECT_TRUE(delivered().empty());
}

// Listeners of several events made in turns: each event reaches its own in the order they were
// made, and a removal takes the listener of that event and id only.
TEST_F(EventsTest, AListenerIsFoundByItsEventAndId) {
  // Ids 1 to 5 come from one counter shared across events and web views.
  ASSERT_EQ(listen("a", 11), InvokeResponse::resolve("1"));
  ASSERT_EQ(listen("b", 12), InvokeResponse::resolve("2"));
  ASSERT_EQ(listen("a", 13), InvokeResponse::resolve("3"));
  ASSERT_EQ(listen("a", 14, "other"), InvokeResponse::resolve("4"));
  ASSERT_EQ(listen("a", 15), InvokeResponse::resolve("5"));
  // b/1 and a/2 each name the wrong event for their id, so nothing is removed. a/3 removes handler
  // 13, and c/5 names an event with no listeners.
  for (const auto& [event, id] : {std::pair{"b", 1}, {"a", 2}, {"a", 3}, {"c", 5}}) {
    EXPECT_EQ(page_call("plugin:event|unlisten", {{"event", event}, {"eventId", id}}),
              InvokeResponse::resolve("null"));
  }
  // b is emitted first, so its delivery comes first; within a, delivery follows id order, 11 then
  // 15.
  ASSERT_TRUE(app->handle().emit("b", nullptr));
  ASSERT_TRUE(app->handle().emit("a", nullptr));
  EXPECT_EQ(delivered(), (std::vector<std::pair<std::uint32_t, std::string>>{
                             {12, R"({"event":"b","id":2,"payload":null})"},
                             {11, R"({"event":"a","id":1,"payload":null})"},
                             {15, R"({"event":"a","id":5,"payload":null})"}}));
  EXPECT_EQ(delivered("other"), (std::vector<std::pair<std::uint32_t, std::string>>{
                                    {14, R"({"event":"a","id":4,"payload":null})"}}));
}

TEST_F(EventsTest, EmitReachesEveryPageAndEmitToOnlyItsTarget) {
  ASSERT_TRUE(listen("sync", 1, "main").ok);
  ASSERT_TRUE(listen("sync", 2, "other").ok);
  // An emit from a page reaches listeners in every web view.
  EXPECT_EQ(page_call("plugin:event|emit", {{"event", "sync"}, {"payload", 5}}),
            InvokeResponse::resolve("null"));
  EXPECT_EQ(delivered("main").size(), 1u);
  EXPECT_EQ(delivered("other").size(), 1u);

  // emit_to with a Webview target, from the page and then from the application, reaches only that
  // web view: other gets two more deliveries and main none.
  EXPECT_EQ(page_call("plugin:event|emit_to",
                      {{"target", {{"kind", "Webview"}, {"label", "other"}}}, {"event", "sync"}}),
            InvokeResponse::resolve("null"));
  ASSERT_TRUE(app->handle().emit_to("other", "sync", "x"));
  EXPECT_EQ(delivered("main").size(), 1u);
  EXPECT_EQ(delivered("other").size(), 3u);
}

TEST_F(EventsTest, ANewPageLosesTheListenersOfTheOldOne) {
  ASSERT_TRUE(listen("corvane://settings", 41).ok);
  // Loading a new page drops the main web view's listeners, so the later emit finds none.
  app->runtime().window("main")->load("https://app.corvane.example/next");
  ASSERT_TRUE(app->handle().emit("corvane://settings", nullptr));
  EXPECT_TRUE(delivered().empty());
}

TEST_F(EventsTest, EventNamesAreChecked) {
  for (const char* name : {"corvane://settings", "deep-link://new-url", "a_b-c/d:e", "X9"}) {
    EXPECT_TRUE(is_valid_event_name(name)) << name;
  }
  // Empty text, a space, a dot, a quote, a semicolon and a non-ASCII letter all fail. emit refuses
  // such a name with the shared error text.
  for (const char* name : {"", "two words", "dot.ted", "quote\"", "semi;colon", "é"}) {
    EXPECT_FALSE(is_valid_event_name(name)) << name;
    auto emitted = app->handle().emit(name, nullptr);
    ASSERT_FALSE(emitted) << name;
    EXPECT_EQ(emitted.error().text(), invalid_event_name_text);
  }
  // listen rejects a bad name as an argument error on event, and a missing handler as an argument
  // error on handler.
  EXPECT_EQ(listen("two words", 1),
            InvokeResponse::reject_text(
                "invalid args `event` for command `listen`: Event name must include only "
                "alphanumeric characters, `-`, `/`, `:` and `_`."));
  EXPECT_EQ(page_call("plugin:event|listen", {{"event", "ok"}}),
            InvokeResponse::reject_text(
                "invalid args `handler` for command `listen`: command listen missing "
                "required key handler"));
}

// The page's JSON is bounded when its body is read: a payload too deep for a walk over it, or a
// number beyond a double, is refused before any handler sees it, and the bridge goes on.
TEST_F(EventsTest, AHostileBodyIsRefusedAndTheBridgeGoesOn) {
  ASSERT_TRUE(listen("sync", 3).ok);
  // Bodies are raw text, so the request reader, not a Json value, is the first to meet the
  // payload.
  const auto emit_body = [](const std::string& payload) {
    return R"({"event":"sync","payload":)" + payload + "}";
  };
  // 200000 opening brackets go past the 128-level limit, and 1e400 and -1e999 are beyond a double.
  // Each body is refused with the reader's message.
  const std::pair<std::string, std::string> refused[] = {
      {emit_body(std::string(200'000, '[') + std::string(200'000, ']')),
       "malformed JSON in request body: nesting deeper than 128 levels at byte 154"},
      {emit_body("1e400"),
       "malformed JSON in request body: [json.exception.out_of_range.406] number overflow parsing "
       "'1e400'"},
      {emit_body("-1e999"),
       "malformed JSON in request body: [json.exception.out_of_range.406] number overflow parsing "
       "'-1e999'"},
  };
  for (const auto& [body, text] : refused) {
    SCOPED_TRACE(body.substr(0, 40));
    EXPECT_EQ(app->call_with_body({"plugin:event|emit"}, body), InvokeResponse::reject_text(text));
  }
  // No refused body reached a listener.
  EXPECT_TRUE(delivered().empty());

  // As deep as the reader takes: the event's record around it is the last level.
  const std::string deepest = std::string(127, '[') + "1e-0" + std::string(127, ']');
  EXPECT_EQ(app->call_with_body({"plugin:event|emit"}, emit_body(deepest)),
            InvokeResponse::resolve("null"));
  ASSERT_EQ(delivered().size(), 1u);
  auto sent = parse_json(delivered().front().second);
  ASSERT_TRUE(sent) << sent.error();
  EXPECT_EQ((*sent)["payload"].dump(), std::string(127, '[') + "1.0" + std::string(127, ']'));
}

// Work issued from another thread waits for the loop and keeps its order.
TEST_F(EventsTest, EventsFromAnotherThreadAreQueuedInOrder) {
  ASSERT_TRUE(listen("tick", 9).ok);
  // Each emit from the worker returns success at once.
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app->handle().emit("tick", i));
  });
  worker.join();
  // Nothing is delivered until pump runs the waiting emits, which then arrive with payloads 0, 1,
  // 2.
  EXPECT_TRUE(delivered().empty());
  app->runtime().pump();
  std::vector<Json> payloads;
  for (const auto& [id, json] : delivered()) payloads.push_back((*parse_json(json))["payload"]);
  EXPECT_EQ(payloads, (std::vector<Json>{0, 1, 2}));
}

}  // namespace
}  // namespace trellis
