/*
 * Implements the event name check and the EventRegistry. Listeners sit in a map from event name to
 * a map from id to listener, all guarded by one mutex. listen hands out ids from one counter
 * shared by every event, so ids are unique and increase. unlisten and forget_webview drop an
 * event's map once it is empty, so listeners() then finds nothing for that event.
 */
#include "event_registry.hpp"

#include <algorithm>

#include "trellis/events.hpp"

namespace trellis {

bool is_valid_event_name(std::string_view name) {
  // Only ASCII letters, digits and the four punctuation marks pass. A multi-byte character fails
  // because none of its bytes falls in those ranges.
  return !name.empty() && std::ranges::all_of(name, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '/' || c == ':' || c == '_';
  });
}

namespace detail {

std::uint32_t EventRegistry::listen(std::string event, std::string webview, std::uint32_t handler) {
  std::scoped_lock lock(mutex_);
  const std::uint32_t id = next_id_++;
  // operator[] creates the event's map on its first listener. event is read here, before it is
  // moved into the listener below.
  auto& listeners = by_event_[event];
  listeners.emplace(id, EventListener{id, std::move(event), std::move(webview), handler});
  return id;
}

void EventRegistry::unlisten(std::string_view event, std::uint32_t id) {
  std::scoped_lock lock(mutex_);
  auto listeners = by_event_.find(event);
  if (listeners == by_event_.end()) return;
  // An id not held under this event is ignored, so an id belonging to another event removes
  // nothing.
  listeners->second.erase(id);
  if (listeners->second.empty()) by_event_.erase(listeners);
}

void EventRegistry::forget_webview(std::string_view webview) {
  std::scoped_lock lock(mutex_);
  for (auto listeners = by_event_.begin(); listeners != by_event_.end();) {
    std::erase_if(listeners->second,
                  [&](const auto& entry) { return entry.second.webview == webview; });
    // erase returns the next position, so the loop advances either way without touching an erased
    // iterator.
    listeners = listeners->second.empty() ? by_event_.erase(listeners) : std::next(listeners);
  }
}

std::vector<EventListener> EventRegistry::listeners(std::string_view event,
                                                    std::optional<std::string_view> webview) const {
  std::scoped_lock lock(mutex_);
  std::vector<EventListener> found;
  auto listeners = by_event_.find(event);
  if (listeners == by_event_.end()) return found;
  for (const auto& [id, listener] : listeners->second) {
    // Results come in id order, which is the order of listening. They are copies, so callers use
    // them after the lock is released.
    if (!webview || listener.webview == *webview) found.push_back(listener);
  }
  return found;
}

}  // namespace detail
}  // namespace trellis
