/*
 * Keeps this application's open notifications, keyed by the page's id, and routes each show,
 * cancel and listing through one NotificationBus under a shared mutex. Every public method takes
 * the lock and first calls forget_closed, so entries the bus reports closed are gone before the
 * map is read. show maps a page id to the service's own id, so reusing an open id asks the service
 * to replace that notification in place. cancel erases an entry only after the bus has closed it.
 */
#include "notification_center.hpp"

#include <algorithm>

namespace trellis::plugins::notification {

// The state sits behind a shared pointer, so every copy of the center uses the same bus, mutex and
// map, and the const methods can still change them.
NotificationCenter::NotificationCenter(std::string app_name) : state_(std::make_shared<State>()) {
  state_->app_name = std::move(app_name);
}

void NotificationCenter::State::forget_closed() {
  // The map is keyed by page id, so each service id the bus reports closed is found by scanning
  // the values.
  for (std::uint32_t closed : bus.take_closed()) {
    std::erase_if(open, [closed](const auto& entry) { return entry.second.service_id == closed; });
  }
}

std::expected<std::int32_t, CommandError> NotificationCenter::show(
    const NotificationOptions& options) const {
  // Refused before locking and before any bus call, so a scheduled request never reaches the
  // service.
  if (options.scheduled) {
    return failed("scheduled notifications are not supported on this desktop");
  }
  std::scoped_lock lock(state_->mutex);
  state_->forget_closed();
  // 0 asks for a new notification. An open page id instead passes the service id it was shown
  // under: in the tests, page id 40 shown as service id 2 is re-shown with replaces_id 2.
  std::uint32_t replaces = 0;
  if (options.id) {
    if (auto it = state_->open.find(*options.id); it != state_->open.end())
      replaces = it->second.service_id;
  }
  auto shown = state_->bus.notify(state_->app_name, replaces, options);
  if (!shown) return failed(std::move(shown.error()));
  // When the bus marks the reply as coming from a new service, every earlier entry is dropped
  // before this one is recorded.
  if (shown->new_service) state_->open.clear();
  // Without a page id, the service's id becomes the page id: the first show with no id answers 1.
  // Given id 40, the answer is 40 whatever id the service chose.
  const std::int32_t id = options.id.value_or(static_cast<std::int32_t>(shown->id));
  // Assignment overwrites the entry of a notification replaced under the same page id.
  state_->open[id] = Open{shown->id, options.title, options.body};
  return id;
}

std::expected<void, CommandError> NotificationCenter::cancel(
    const std::vector<std::int32_t>& ids) const {
  std::scoped_lock lock(state_->mutex);
  state_->forget_closed();
  for (std::int32_t id : ids) {
    auto it = state_->open.find(id);
    // Ids that are not open, including ones the service has already closed, are skipped without a
    // bus call.
    if (it == state_->open.end()) continue;
    auto closed = state_->bus.close(it->second.service_id);
    // A failed close stops the loop. Ids before it stay closed and erased, while it and the ids
    // after it remain in the map.
    if (!closed) return failed(std::move(closed.error()));
    state_->open.erase(it);
  }
  return {};
}

std::vector<ActiveNotification> NotificationCenter::active() const {
  std::scoped_lock lock(state_->mutex);
  state_->forget_closed();
  std::vector<ActiveNotification> active;
  active.reserve(state_->open.size());
  // The map is ordered by page id, so the list comes back sorted by ascending id.
  for (const auto& [id, open] : state_->open) active.push_back({id, open.title, open.body});
  return active;
}

}  // namespace trellis::plugins::notification
