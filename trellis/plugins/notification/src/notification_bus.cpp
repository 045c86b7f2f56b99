/*
 * Talks to the freedesktop notification service over the session bus. connection opens the bus
 * lazily and reopens it after a loss. call and close send method calls with a fixed timeout and
 * turn GLib errors into plain messages, and notify shows a notification and records which process
 * served it. NotificationClosed signals queue on a private main context and are handled only when
 * that context is drained, so on_closed runs on the caller's thread. It keeps only signals from
 * the owner notify recorded, so closes are seen only after a successful notify.
 */
#include "notification_bus.hpp"

#include <string_view>
#include <utility>

#include "trellis/callback_guard.hpp"

namespace trellis::plugins::notification {
namespace {

constexpr const char* service_name = "org.freedesktop.Notifications";
constexpr const char* service_path = "/org/freedesktop/Notifications";
// Long enough for a service that the bus starts on demand, short enough that a page never waits
// long on one that hangs.
constexpr int call_timeout_ms = 3000;

// A remote error carries the D-Bus error name in front of its message; stripping it leaves only
// the service's own text.
std::string message_of(glib::ErrorSlot& error) {
  if (g_dbus_error_is_remote_error(error.get())) g_dbus_error_strip_remote_error(error.get());
  return error.get()->message;
}

// Both codes mean no process owns the service's name, as opposed to a call that reached the
// service and failed.
bool names_no_service(const GError* error) {
  return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

bool valid_text(const std::string& text) {
  // GVariant strings are UTF-8 without NUL; the JSON reader lets "\u0000" through.
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

}  // namespace

// The private context keeps NotificationClosed callbacks off any loop the app runs, so they fire
// only while take_closed or drop_connection iterates it.
NotificationBus::NotificationBus() : signal_context_(g_main_context_new()) {}

NotificationBus::~NotificationBus() {
  drop_connection();
}

// Unsubscribing first stops new deliveries, and the close's own errors are ignored. Clearing
// service_owner_ makes on_closed drop signals until the next notify records an owner.
void NotificationBus::drop_connection() {
  if (connection_) {
    if (closed_subscription_ != 0)
      g_dbus_connection_signal_unsubscribe(connection_.get(), closed_subscription_);
    g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
  }
  closed_subscription_ = 0;
  // Releases what was queued for the subscription while this object still exists.
  while (g_main_context_iteration(signal_context_.get(), FALSE)) {
  }
  connection_.reset();
  service_owner_.clear();
}

std::expected<GDBusConnection*, std::string> NotificationBus::connection() {
  // An open connection is reused; a closed one is torn down before a fresh one is made.
  if (connection_ && !g_dbus_connection_is_closed(connection_.get())) return connection_.get();
  drop_connection();
  glib::ErrorSlot error;
  glib::StringPtr address(
      g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
  if (!address) return std::unexpected("cannot find the session bus: " + message_of(error));
  // MESSAGE_BUS_CONNECTION makes the connect register with the bus and get a unique name;
  // AUTHENTICATION_CLIENT makes this side authenticate as the client.
  GDBusConnection* made = g_dbus_connection_new_for_address_sync(
      address.get(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, error.out());
  if (!made) return std::unexpected("cannot connect to the session bus: " + message_of(error));
  connection_ = glib::ObjectPtr<GDBusConnection>::adopt(made);
  // A lost bus then only closes the connection instead of ending the process, and the next call
  // reconnects.
  g_dbus_connection_set_exit_on_close(made, FALSE);
  // Subscribed for every sender; on_closed keeps only what the service itself sent, by its unique
  // name, which no other peer can take.
  g_main_context_push_thread_default(signal_context_.get());
  closed_subscription_ = g_dbus_connection_signal_subscribe(
      made, nullptr, service_name, "NotificationClosed", service_path, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, &NotificationBus::on_closed, this, nullptr);
  g_main_context_pop_thread_default(signal_context_.get());
  return made;
}

std::expected<glib::VariantPtr, std::string> NotificationBus::call(const char* method,
                                                                   GVariant* parameters,
                                                                   const GVariantType* reply_type) {
  // The usually floating parameters are sunk first, so they are released even when no connection
  // can be made.
  glib::VariantPtr arguments(g_variant_ref_sink(parameters));
  auto bus = connection();
  if (!bus) return std::unexpected(std::move(bus.error()));
  glib::ErrorSlot error;
  glib::VariantPtr reply(g_dbus_connection_call_sync(
      *bus, service_name, service_path, service_name, method, arguments.get(), reply_type,
      G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, error.out()));
  if (reply) return reply;
  if (names_no_service(error.get())) {
    return std::unexpected(std::string(
        "no notification service is running on the session bus (org.freedesktop.Notifications)"));
  }
  if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    return std::unexpected(std::string("the notification service did not answer in time"));
  }
  const bool from_service = g_dbus_error_is_remote_error(error.get());
  std::string text = message_of(error);
  // The service's own refusal is told apart from a bus that cannot be reached.
  return std::unexpected((from_service ? "the notification service refused the call: "
                                       : "cannot reach the notification service: ") +
                         text);
}

std::expected<Shown, std::string> NotificationBus::notify(const std::string& app_name,
                                                          std::uint32_t replaces_id,
                                                          const NotificationOptions& options) {
  // An absent body or icon is sent as an empty string, because the call needs every argument.
  const std::string body = options.body.value_or("");
  const std::string icon = options.icon.value_or("");
  if (!valid_text(app_name) || !valid_text(options.title) || !valid_text(body) ||
      !valid_text(icon)) {
    return std::unexpected(std::string("a notification's texts cannot hold a NUL character"));
  }
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  // Sends no actions and no hints; the final -1 leaves the expiry to the service.
  auto reply = call("Notify",
                    g_variant_new("(susssasa{sv}i)", app_name.c_str(), replaces_id, icon.c_str(),
                                  options.title.c_str(), body.c_str(), &actions, &hints, -1),
                    G_VARIANT_TYPE("(u)"));
  if (!reply) return std::unexpected(std::move(reply.error()));
  Shown shown;
  g_variant_get(reply->get(), "(u)", &shown.id);

  // Asks the bus who owns the service name now, on the connection call just used. A failure here
  // is ignored and leaves service_owner_ and new_service as they were.
  const glib::VariantPtr owner(g_dbus_connection_call_sync(
      connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "GetNameOwner", g_variant_new("(s)", service_name), G_VARIANT_TYPE("(s)"),
      G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, nullptr));
  if (owner) {
    const gchar* name = nullptr;
    g_variant_get(owner.get(), "(&s)", &name);
    // The first owner seen is never new. After ":1.42", a reply of ":1.57" means another process
    // now serves the name, so new_service is set.
    shown.new_service = !service_owner_.empty() && service_owner_ != name;
    service_owner_ = name;
  }
  return shown;
}

std::expected<bool, std::string> NotificationBus::close(std::uint32_t id) {
  auto bus = connection();
  if (!bus) return std::unexpected(std::move(bus.error()));
  glib::ErrorSlot error;
  const glib::VariantPtr reply(g_dbus_connection_call_sync(
      *bus, service_name, service_path, service_name, "CloseNotification", g_variant_new("(u)", id),
      nullptr, G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, error.out()));
  if (reply) return true;
  // The service answers an error for a notification it no longer shows, and one that is gone
  // shows none: either way the notification is closed.
  if (g_dbus_error_is_remote_error(error.get())) return false;
  return std::unexpected("cannot reach the notification service: " + message_of(error));
}

std::vector<std::uint32_t> NotificationBus::take_closed() {
  // Runs every dispatch pending on the private context, each of which calls on_closed on this
  // thread, then hands back the ids and leaves closed_ empty.
  while (g_main_context_iteration(signal_context_.get(), FALSE)) {
  }
  return std::exchange(closed_, {});
}

void NotificationBus::on_closed(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                                const gchar*, GVariant* parameters, gpointer self) {
  guard_callback("notification-closed signal", [&] {
    auto* bus = static_cast<NotificationBus*>(self);
    // Only the owner that notify last recorded counts; with none recorded, every signal is
    // dropped.
    if (!sender || bus->service_owner_ != sender) return;
    // A payload of any other shape is ignored, and the reason code is read but not kept.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) return;
    std::uint32_t id = 0, reason = 0;
    g_variant_get(parameters, "(uu)", &id, &reason);
    bus->closed_.push_back(id);
  });
}

}  // namespace trellis::plugins::notification
