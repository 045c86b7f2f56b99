/*
 * Exercises the notification plug-in through a headless app against a mock notification daemon
 * from python3-dbusmock, started afresh for each fixture test on the session bus. The fixture
 * launches the mock, polls until it owns the well-known name, then reads back the calls the mock
 * recorded, so tests can compare the Notify and CloseNotification arguments with what each command
 * should have sent. The mock is also made to emit NotificationClosed, to check that the plug-in
 * forgets what the service closed. Two tests run without the fixture to check the errors returned
 * when no service or no bus is present.
 */
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "trellis/glib/holders.hpp"
#include "trellis/headless/headless_app.hpp"
#include "trellis/plugins/notification/notification.hpp"

// Every case runs on a private session bus (dbus-run-session, see CMakeLists.txt).
namespace trellis::plugins::notification {
namespace {

using headless::Call;
using headless::HeadlessApp;

constexpr const char* service_name = "org.freedesktop.Notifications";
constexpr const char* service_path = "/org/freedesktop/Notifications";

// Each test builds its own app, so open notification ids never carry over between tests. The
// product name set here is the app name every expected Notify call carries.
HeadlessApp make_app() {
  AppBuilder builder;
  builder.plugin(init());
  ApplicationContext context;
  context.config.product_name = "Corvane";
  context.config.identifier = "com.corvane.notificationtest";
  return HeadlessApp::build(std::move(builder), std::move(context)).value();
}

InvokeResponse call(HeadlessApp& app, std::string_view command, const char* payload) {
  // Prefixes the command with the plug-in's invoke namespace and parses the payload text into the
  // call's arguments.
  return app.call(Call{"plugin:notification|" + std::string(command), Json::parse(payload)});
}

// The Notify arguments the tests compare; actions and hints are left out.
struct NotifyCall {
  std::string app_name;
  std::uint32_t replaces_id = 0;
  std::string icon;
  std::string summary;
  std::string body;
  std::int32_t expire_timeout = 0;
  friend bool operator==(const NotifyCall&, const NotifyCall&) = default;
};

// gtest uses this overload to print NotifyCall values when an expectation fails.
void PrintTo(const NotifyCall& c, std::ostream* out) {
  *out << "{" << c.app_name << ", " << c.replaces_id << ", " << c.icon << ", " << c.summary << ", "
       << c.body << ", " << c.expire_timeout << "}";
}

// A notification service from python3-dbusmock, which records the calls it receives.
class NotificationService : public ::testing::Test {
 protected:
  void SetUp() override {
    glib::ErrorSlot error;
    // The test's own connection is needed before the mock exists, to poll NameHasOwner until the
    // mock has claimed the service name.
    bus_ = glib::ObjectPtr<GDBusConnection>::adopt(
        g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
    ASSERT_TRUE(bus_) << error.get()->message;
    service_ = glib::ObjectPtr<GSubprocess>::adopt(
        g_subprocess_new(G_SUBPROCESS_FLAGS_NONE, error.out(), CORVANE_DBUSMOCK_PYTHON, "-m",
                         "dbusmock", "--template", "notification_daemon", nullptr));
    ASSERT_TRUE(service_) << error.get()->message;
    // Creating the subprocess returns before the mock has registered on the bus, so the test waits
    // for the name to be owned.
    ASSERT_TRUE(eventually([&] { return service_running(); })) << "the mock service did not start";
  }

  void TearDown() override {
    if (service_) {
      // The test terminates the mock and waits for it to exit, so the next test's mock can claim
      // the name.
      g_subprocess_send_signal(service_.get(), SIGTERM);
      g_subprocess_wait(service_.get(), nullptr, nullptr);
    }
  }

  // Waits for a condition that another process makes true.
  template <class Condition>
  static bool eventually(Condition condition) {
    // 300 tries, 50 ms apart, allow about 15 seconds before giving up.
    for (int i = 0; i < 300; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  bool service_running() {
    const glib::VariantPtr reply(g_dbus_connection_call_sync(
        bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", service_name), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
    // A failed call counts as not running yet, so eventually keeps polling.
    if (!reply) return false;
    gboolean owned = FALSE;
    g_variant_get(reply.get(), "(b)", &owned);
    return owned;
  }

  // The calls of `method` that the service recorded, each as its argument tuple.
  std::vector<glib::VariantPtr> recorded(const char* method) {
    glib::ErrorSlot error;
    // GetCalls answers every call the mock recorded, each as a timestamp, method name and array of
    // variant arguments.
    const glib::VariantPtr reply(g_dbus_connection_call_sync(
        bus_.get(), service_name, service_path, "org.freedesktop.DBus.Mock", "GetCalls", nullptr,
        G_VARIANT_TYPE("(a(tsav))"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, error.out()));
    EXPECT_TRUE(reply) << error.get()->message;
    std::vector<glib::VariantPtr> calls;
    if (!reply) return calls;
    GVariantIter* entries = nullptr;
    g_variant_get(reply.get(), "(a(tsav))", &entries);
    const glib::VariantIterPtr iter(entries);
    guint64 timestamp = 0;
    const gchar* name = nullptr;
    GVariantIter* args = nullptr;
    // g_variant_iter_loop frees the previous round's values itself, and "&s" borrows the name, so
    // nothing here needs freeing by hand.
    while (g_variant_iter_loop(iter.get(), "(t&sav)", &timestamp, &name, &args)) {
      if (std::string_view(name) != method) continue;
      GVariantBuilder tuple;
      g_variant_builder_init(&tuple, G_VARIANT_TYPE_TUPLE);
      GVariant* arg = nullptr;
      // The argument iterator is copied because the loop's own one is released on the next round.
      const glib::VariantIterPtr copy(g_variant_iter_copy(args));
      while (g_variant_iter_loop(copy.get(), "v", &arg)) g_variant_builder_add_value(&tuple, arg);
      // g_variant_builder_end returns a floating reference; ref_sink makes it owned by the holder.
      calls.emplace_back(g_variant_ref_sink(g_variant_builder_end(&tuple)));
    }
    return calls;
  }

  std::vector<NotifyCall> notify_calls() {
    std::vector<NotifyCall> calls;
    for (const glib::VariantPtr& args : recorded("Notify")) {
      // The Notify signature: app name, replaces id, icon, summary, body, actions, hints and
      // expire timeout.
      EXPECT_TRUE(g_variant_is_of_type(args.get(), G_VARIANT_TYPE("(susssasa{sv}i)")))
          << g_variant_get_type_string(args.get());
      NotifyCall c;
      const gchar *app_name, *icon, *summary, *body;
      // The null out-pointers skip the actions and hints arrays.
      g_variant_get(args.get(), "(&su&s&s&sasa{sv}i)", &app_name, &c.replaces_id, &icon, &summary,
                    &body, nullptr, nullptr, &c.expire_timeout);
      c.app_name = app_name, c.icon = icon, c.summary = summary, c.body = body;
      calls.push_back(std::move(c));
    }
    return calls;
  }

  std::vector<std::uint32_t> close_calls() {
    std::vector<std::uint32_t> ids;
    for (const glib::VariantPtr& args : recorded("CloseNotification")) {
      std::uint32_t id = 0;
      g_variant_get(args.get(), "(i)", &id);
      ids.push_back(id);
    }
    return ids;
  }

  // Has the service report the notification closed, as when the user dismisses it.
  void service_closes(std::uint32_t id) {
    GVariantBuilder args;
    // The signal's two uint32 arguments, the id and a reason code, are wrapped as variants for
    // EmitSignal.
    g_variant_builder_init(&args, G_VARIANT_TYPE("av"));
    g_variant_builder_add(&args, "v", g_variant_new_uint32(id));
    g_variant_builder_add(&args, "v", g_variant_new_uint32(2));
    glib::ErrorSlot error;
    const glib::VariantPtr reply(g_dbus_connection_call_sync(
        bus_.get(), service_name, service_path, "org.freedesktop.DBus.Mock", "EmitSignal",
        g_variant_new("(sssav)", service_name, "NotificationClosed", "uu", &args), nullptr,
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, error.out()));
    ASSERT_TRUE(reply) << error.get()->message;
  }

  glib::ObjectPtr<GDBusConnection> bus_;
  glib::ObjectPtr<GSubprocess> service_;
};

TEST_F(NotificationService, NotifySendsTitleBodyAndIconUnderTheProductName) {
  // notify answers null rather than an id. The unknown channelId is ignored, a missing body or
  // icon is sent as an empty string, and the expire timeout is -1 in both calls.
  HeadlessApp app = make_app();
  EXPECT_EQ(
      call(
          app, "notify",
          R"({"options":{"title":"Session at 10:00","body":"Room 4 — bring notes","icon":"appointment-soon"}})"),
      InvokeResponse::resolve("null"));
  EXPECT_EQ(call(app, "notify", R"({"options":{"title":"Only a title","channelId":"ignored"}})"),
            InvokeResponse::resolve("null"));
  EXPECT_EQ(notify_calls(),
            (std::vector<NotifyCall>{
                {"Corvane", 0, "appointment-soon", "Session at 10:00", "Room 4 — bring notes", -1},
                {"Corvane", 0, "", "Only a title", "", -1},
            }));
}

TEST_F(NotificationService, ShowAnswersTheIdAndActiveOnesCloseThroughTheService) {
  HeadlessApp app = make_app();
  // Without an id, the service's id is answered; the mock numbers its first notification 1.
  EXPECT_EQ(call(app, "show", R"({"options":{"title":"first"}})"), InvokeResponse::resolve("1"));
  EXPECT_EQ(call(app, "show", R"({"options":{"id":40,"title":"second","body":"b"}})"),
            InvokeResponse::resolve("40"));
  EXPECT_EQ(call(app, "get_active", "{}"),
            InvokeResponse::resolve(
                R"([{"body":null,"id":1,"title":"first"},{"body":"b","id":40,"title":"second"}])"));

  // Showing again under an open id replaces that notification in place.
  EXPECT_EQ(call(app, "show", R"({"options":{"id":40,"title":"second, updated"}})"),
            InvokeResponse::resolve("40"));
  // replaces_id 2 is the service id the mock gave the second notification, which page id 40 maps
  // to.
  EXPECT_EQ(notify_calls().back(), (NotifyCall{"Corvane", 2, "", "second, updated", "", -1}));

  EXPECT_EQ(call(app, "cancel", R"({"notifications":[40, 999]})"), InvokeResponse::resolve("null"));
  // Only 40 is closed, under service id 2; 999 was never shown and is skipped.
  EXPECT_EQ(close_calls(), std::vector<std::uint32_t>{2});
  EXPECT_EQ(call(app, "remove_active", R"({"notifications":[{"id":1}]})"),
            InvokeResponse::resolve("null"));
  // remove_active closes page id 1 through its service id, which is also 1.
  EXPECT_EQ(close_calls(), (std::vector<std::uint32_t>{2, 1}));
  EXPECT_EQ(call(app, "get_active", "{}"), InvokeResponse::resolve("[]"));
  // Closed already: nothing more is sent.
  EXPECT_EQ(call(app, "cancel", R"({"notifications":[40]})"), InvokeResponse::resolve("null"));
  // The count stays at 2, so the second cancel of 40 made no bus call.
  EXPECT_EQ(close_calls().size(), 2u);
}

TEST_F(NotificationService, ForgetsWhatTheServiceClosedButNotWhatAnotherPeerClaims) {
  HeadlessApp app = make_app();
  ASSERT_EQ(call(app, "show", R"({"options":{"title":"kept"}})"), InvokeResponse::resolve("1"));
  ASSERT_EQ(call(app, "show", R"({"options":{"title":"dismissed"}})"),
            InvokeResponse::resolve("2"));

  // Another peer on the bus sends the service's signal for the first: it must not count. It is
  // sent before the service's own signal, so it has been handled once that one has.
  glib::ErrorSlot error;
  // The signal is sent from the test's own connection with no destination, so it carries a sender
  // other than the service name's owner. If it counted, page id 1 would be dropped.
  ASSERT_TRUE(g_dbus_connection_emit_signal(bus_.get(), nullptr, service_path, service_name,
                                            "NotificationClosed", g_variant_new("(uu)", 1u, 2u),
                                            error.out()))
      << error.get()->message;
  service_closes(2);
  // Signals arrive asynchronously, so the test polls until only the kept notification remains.
  ASSERT_TRUE(eventually([&] {
    return call(app, "get_active", "{}") ==
           InvokeResponse::resolve(R"([{"body":null,"id":1,"title":"kept"}])");
  })) << call(app, "get_active", "{}").json;
}

TEST_F(NotificationService, BatchShowsEachInTurn) {
  // batch takes bare option maps, not wrapped in options. The first gets service id 1 as its page
  // id, and the second keeps its explicit id 9.
  HeadlessApp app = make_app();
  EXPECT_EQ(
      call(app, "batch", R"({"notifications":[{"title":"a","body":"1"},{"title":"b","id":9}]})"),
      InvokeResponse::resolve("null"));
  EXPECT_EQ(notify_calls(), (std::vector<NotifyCall>{{"Corvane", 0, "", "a", "1", -1},
                                                     {"Corvane", 0, "", "b", "", -1}}));
  EXPECT_EQ(call(app, "get_active", "{}"),
            InvokeResponse::resolve(
                R"([{"body":"1","id":1,"title":"a"},{"body":null,"id":9,"title":"b"}])"));
}

TEST_F(NotificationService, RefusesOptionsItCannotShowWithoutCallingTheService) {
  HeadlessApp app = make_app();
  // Argument errors name the argument and the command; the scheduling and NUL errors come from the
  // plug-in itself and are reported as they are.
  const struct {
    const char* command;
    const char* payload;
    const char* expected;
  } cases[] = {
      {"notify", R"({})",
       "invalid args `options` for command `notify`: command notify missing required key options"},
      {"notify", R"({"options":"hi"})",
       "invalid args `options` for command `notify`: invalid type: string \"hi\", expected a map"},
      {"show", R"({"options":{"body":"no title"}})",
       "invalid args `options` for command `show`: missing field `title`"},
      {"show", R"({"options":{"title":5}})",
       "invalid args `options` for command `show`: invalid type: integer `5`, expected a string"},
      {"show", R"({"options":{"title":"t","id":2147483648}})",
       "invalid args `options` for command `show`: invalid value: integer `2147483648`, expected "
       "i32"},
      {"show", R"({"options":{"title":"t","icon":["x"]}})",
       "invalid args `options` for command `show`: invalid type: sequence, expected a string"},
      {"batch", R"({"notifications":[{"title":"ok"},{"title":null}]})",
       "invalid args `notifications` for command `batch`: missing field `title`"},
      {"cancel", R"({"notifications":[1.5]})",
       "invalid args `notifications` for command `cancel`: invalid type: floating point `1.5`, "
       "expected i32"},
      {"remove_active", R"({"notifications":[3]})",
       "invalid args `notifications` for command `remove_active`: invalid type: integer `3`, "
       "expected a map"},
      {"notify", R"({"options":{"title":"later","schedule":{"at":"2030-01-01T00:00:00Z"}}})",
       "scheduled notifications are not supported on this desktop"},
      {"notify", R"({"options":{"title":"nul\u0000inside"}})",
       "a notification's texts cannot hold a NUL character"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    // A rejection is compared as text, so the whole message must match.
    EXPECT_EQ(call(app, c.command, c.payload), InvokeResponse::reject_text(c.expected));
  }
  // No case may reach the service, so the mock must have recorded no Notify at all.
  EXPECT_TRUE(notify_calls().empty());
}

TEST_F(NotificationService, EveryOtherCommandAnswersWhatTheDesktopCanTell) {
  HeadlessApp app = make_app();
  const struct {
    const char* command;
    const char* answer;
  } cases[] = {
      {"is_permission_granted", "true"},
      {"request_permission", R"("granted")"},
      {"check_permissions", R"("granted")"},
      {"permission_state", R"("granted")"},
      {"get_pending", "[]"},
      {"list_channels", "[]"},
      {"create_channel", "null"},
      {"delete_channel", "null"},
      {"register_action_types", "null"},
      {"register_listener", "null"},
      {"get_active", "[]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // One payload carries every key any of these commands might read, so each command is tried
    // with the same arguments.
    EXPECT_EQ(call(app, c.command, R"({"id":"x","types":[],"event":"actionPerformed"})"),
              InvokeResponse::resolve(c.answer));
  }
  // Command names match exactly, so Notify is not notify.
  EXPECT_EQ(call(app, "Notify", "{}"), InvokeResponse::reject_text("Command Notify not found"));
}

// Runs without the fixture, so no mock owns the service name on the bus.
TEST(NoNotificationService, NotifyFailsAtOnceWithAClearError) {
  HeadlessApp app = make_app();
  EXPECT_EQ(
      call(app, "notify", R"({"options":{"title":"t"}})"),
      InvokeResponse::reject_text(
          "no notification service is running on the session bus (org.freedesktop.Notifications)"));
  // Nothing is open, so cancelling needs no service.
  EXPECT_EQ(call(app, "cancel", R"({"notifications":[1]})"), InvokeResponse::resolve("null"));
}

TEST(NoSessionBus, NotifyFailsWithAClearError) {
  // Points the session bus at a path that cannot exist, so connecting fails. The third argument 1
  // overwrites any address already set.
  ASSERT_EQ(setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/corvane-test-bus", 1), 0);
  HeadlessApp app = make_app();
  const InvokeResponse answer = call(app, "show", R"({"options":{"title":"t"}})");
  EXPECT_FALSE(answer.ok);
  // Only the prefix is checked, because the rest of the message comes from the failed connection.
  EXPECT_TRUE(Json::parse(answer.json)
                  .get<std::string>()
                  .starts_with("cannot connect to the session bus: "))
      << answer.json;
}

}  // namespace
}  // namespace trellis::plugins::notification
