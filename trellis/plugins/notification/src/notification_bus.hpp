#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include <gio/gio.h>

#include "notification_options.hpp"
#include "trellis/glib/holders.hpp"

namespace trellis::plugins::notification {

struct Shown {
  std::uint32_t id = 0;      // the service's id
  bool new_service = false;  // the service is another process than at the last call: what the
                             // earlier one showed is gone
};

// The client of the freedesktop notification service on the session bus. Not thread-safe: its
// owner serialises every call. The connection is made on first use, on the calling thread, and
// made again after it was lost.
class NotificationBus {
 public:
  NotificationBus();
  ~NotificationBus();
  NotificationBus(const NotificationBus&) = delete;
  NotificationBus& operator=(const NotificationBus&) = delete;

  std::expected<Shown, std::string> notify(const std::string& app_name, std::uint32_t replaces_id,
                                           const NotificationOptions& options);
  // Whether the service still knew it; a failure to reach the service is an error.
  std::expected<bool, std::string> close(std::uint32_t id);
  // The ids of the notifications that the service reported closed since the last call.
  std::vector<std::uint32_t> take_closed();

 private:
  std::expected<GDBusConnection*, std::string> connection();
  void drop_connection();
  std::expected<glib::VariantPtr, std::string> call(const char* method, GVariant* parameters,
                                                    const GVariantType* reply_type);
  static void on_closed(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                        const gchar*, GVariant* parameters, gpointer self);

  // NotificationClosed is dispatched here, and handled only while take_closed iterates it.
  glib::MainContextPtr signal_context_;
  glib::ObjectPtr<GDBusConnection> connection_;
  guint closed_subscription_ = 0;
  std::string service_owner_;  // the unique bus name of the service at the last call
  std::vector<std::uint32_t> closed_;
};

}  // namespace trellis::plugins::notification
