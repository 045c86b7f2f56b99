#include "url_match_memo.hpp"

#include <functional>

namespace trellis::detail {

std::size_t UrlMatchMemo::hash_of(std::string_view url) {
  return std::hash<std::string_view>{}(url);
}

UrlMatchMemo::Way* UrlMatchMemo::way_of(Set& set, std::size_t hash, std::string_view url) {
  for (Way& way : set.ways) {
    if (way.last_used != 0 && way.hash == hash && way.url == url) {
      way.last_used = ++set.clock;
      return &way;
    }
  }
  return nullptr;
}

std::optional<UrlOutcomes> UrlMatchMemo::find(std::string_view url) const {
  if (url.size() > longest_url) return std::nullopt;
  const std::size_t hash = hash_of(url);
  Set& set = set_of(hash);
  const std::lock_guard held(set.lock);
  if (const Way* way = way_of(set, hash, url)) return way->outcomes;
  return std::nullopt;
}

void UrlMatchMemo::keep(std::string_view url, UrlOutcomes outcomes) const {
  if (url.size() > longest_url) return;
  const std::size_t hash = hash_of(url);
  Set& set = set_of(hash);
  const std::lock_guard held(set.lock);
  if (Way* way = way_of(set, hash, url)) {
    // Another call matched other patterns for the same URL meanwhile; both hold.
    way->outcomes.known |= outcomes.known;
    way->outcomes.accepted |= outcomes.accepted;
    return;
  }
  Way* target = &set.ways[0];
  for (Way& way : set.ways) {
    if (way.last_used < target->last_used) target = &way;
  }
  target->hash = hash;
  target->url.assign(url);
  target->outcomes = outcomes;
  target->last_used = ++set.clock;
}

}  // namespace trellis::detail
