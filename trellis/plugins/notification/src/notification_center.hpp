#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "notification_bus.hpp"
#include "notification_options.hpp"
#include "trellis/command_error.hpp"

namespace trellis::plugins::notification {

struct ActiveNotification {
  std::int32_t id = 0;
  std::string title;
  std::optional<std::string> body;
};

// The notifications this application shows, by the page's id; kept in managed state. Copies share
// one bus client, whose calls its mutex serialises.
class NotificationCenter {
 public:
  explicit NotificationCenter(std::string app_name);

  // Answers the notification's id.
  std::expected<std::int32_t, CommandError> show(const NotificationOptions& options) const;
  // Closes those still open; unknown ids are passed over.
  std::expected<void, CommandError> cancel(const std::vector<std::int32_t>& ids) const;
  // Those shown and not closed since, by id.
  std::vector<ActiveNotification> active() const;

 private:
  struct Open {
    std::uint32_t service_id = 0;
    std::string title;
    std::optional<std::string> body;
  };
  struct State {
    std::mutex mutex;
    std::string app_name;
    NotificationBus bus;
    std::map<std::int32_t, Open> open;

    // Called with the mutex held.
    void forget_closed();
  };
  std::shared_ptr<State> state_;
};

}  // namespace trellis::plugins::notification
