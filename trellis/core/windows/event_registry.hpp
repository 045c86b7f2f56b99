#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trellis::detail {

// A page's listener: the page's callback `handler` in the web view `webview` receives `event`.
struct EventListener {
  std::uint32_t id = 0;
  std::string event;
  std::string webview;
  std::uint32_t handler = 0;
};

// The listeners of every page, by event: adding or removing one, and finding those of an event,
// cost the same however many other listeners there are. Any thread.
class EventRegistry {
 public:
  // Returns the new listener's id.
  std::uint32_t listen(std::string event, std::string webview, std::uint32_t handler);
  void unlisten(std::string_view event, std::uint32_t id);
  // Drops the listeners of a web view whose page is gone.
  void forget_webview(std::string_view webview);
  // The listeners of `event`, all of them or those of one web view.
  std::vector<EventListener> listeners(std::string_view event,
                                       std::optional<std::string_view> webview) const;

 private:
  mutable std::mutex mutex_;
  std::uint32_t next_id_ = 1;
  // Each event's listeners by id, which is the order they were added in.
  std::map<std::string, std::map<std::uint32_t, EventListener>, std::less<>> by_event_;
};

}  // namespace trellis::detail
