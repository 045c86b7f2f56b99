/*
 * DeepLinks keeps the configured schemes and the current links. The links sit in a shared Links
 * block behind a mutex, so commands on worker threads can read what the main thread writes. Until
 * the first page load, opened lists wait in held; page_loaded sets the flag once and emits each
 * held list in arrival order, after which opened emits at once.
 */
#include "deep_links.hpp"

#include <algorithm>
#include <iterator>

#include "deep_link_settings.hpp"
#include "trellis/plugins/deep_link.hpp"

namespace trellis::plugins::deep_link {
namespace {

Json url_list(const std::vector<std::string>& urls) {
  Json list = Json::array();
  for (const std::string& url : urls) list.push_back(url);
  return list;
}

}  // namespace

DeepLinks::DeepLinks(std::vector<std::string> schemes, std::string desktop_id)
    : schemes_(std::move(schemes)), desktop_id_(std::move(desktop_id)) {}

// The comparison is exact, so callers pass a lowered scheme.
bool DeepLinks::is_configured(std::string_view scheme) const {
  return std::ranges::find(schemes_, scheme) != schemes_.end();
}

std::optional<std::vector<std::string>> DeepLinks::current() const {
  std::scoped_lock lock(links_->mutex);
  return links_->current;
}

void DeepLinks::opened(const AppHandle& app, const std::vector<std::string>& urls) const {
  std::vector<std::string> links;
  std::ranges::copy_if(urls, std::back_inserter(links),
                       [&](const std::string& url) { return has_scheme_of(url, schemes_); });
  // An opening with no matching URL changes nothing: no event is sent and the current list stays.
  if (links.empty()) return;
  bool emit_now = false;
  {
    std::scoped_lock lock(links_->mutex);
    emit_now = links_->page_loaded;
    if (!emit_now) {
      // Before any page has loaded, the list both waits in held and becomes current at once, so
      // get_current answers it straight away.
      links_->held.push_back(links);
      links_->current = std::move(links);
      return;
    }
  }
  // Emitting only fails for an invalid event name, and this one is fixed.
  (void)app.emit(new_url_event, url_list(links));
  std::scoped_lock lock(links_->mutex);
  links_->current = std::move(links);
}

void DeepLinks::page_loaded(const AppHandle& app) const {
  std::vector<std::vector<std::string>> held;
  {
    std::scoped_lock lock(links_->mutex);
    // Only the first load emits; later loads return here, and held stays empty from then on.
    if (links_->page_loaded) return;
    links_->page_loaded = true;
    held.swap(links_->held);
  }
  for (const auto& links : held) (void)app.emit(new_url_event, url_list(links));
}

}  // namespace trellis::plugins::deep_link
