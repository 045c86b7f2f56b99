#include "event_registry.hpp"

#include <algorithm>

#include "trellis/events.hpp"

namespace trellis {

bool is_valid_event_name(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '/' || c == ':' || c == '_';
  });
}

namespace detail {

std::uint32_t EventRegistry::listen(std::string event, std::string webview, std::uint32_t handler) {
  std::scoped_lock lock(mutex_);
  const std::uint32_t id = next_id_++;
  listeners_.push_back({id, std::move(event), std::move(webview), handler});
  return id;
}

void EventRegistry::unlisten(std::string_view event, std::uint32_t id) {
  std::scoped_lock lock(mutex_);
  std::erase_if(listeners_, [&](const EventListener& l) { return l.id == id && l.event == event; });
}

void EventRegistry::forget_webview(std::string_view webview) {
  std::scoped_lock lock(mutex_);
  std::erase_if(listeners_, [&](const EventListener& l) { return l.webview == webview; });
}

std::vector<EventListener> EventRegistry::listeners(std::string_view event,
                                                    std::optional<std::string_view> webview) const {
  std::scoped_lock lock(mutex_);
  std::vector<EventListener> found;
  for (const EventListener& l : listeners_) {
    if (l.event == event && (!webview || l.webview == *webview)) found.push_back(l);
  }
  return found;
}

}  // namespace detail
}  // namespace trellis
