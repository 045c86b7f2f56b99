#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace trellis::detail {

// What is known of one page URL against the permission set's distinct remote patterns, bit i for
// pattern i: whether it was matched, and whether it accepted the URL.
struct UrlOutcomes {
  std::uint64_t known = 0;
  std::uint64_t accepted = 0;
};

// The outcomes of matching page URLs against the remote patterns, kept so that a page that calls
// again from the same URL is not run through the patterns' expressions again. A pattern's outcome
// depends on nothing but the URL text, and the patterns never change, so an outcome kept under the
// exact URL text stays true. Bounded whatever the page sends: a fixed number of URLs, each at most
// `longest_url` bytes (a longer URL is matched on every call); when a set of ways is full, the URL
// used least recently in it goes. Safe to use from several threads at once.
class UrlMatchMemo {
 public:
  static constexpr std::size_t set_count = 32;
  static constexpr std::size_t way_count = 4;
  static constexpr std::size_t capacity = set_count * way_count;
  static constexpr std::size_t longest_url = 2048;

  // The outcomes kept for `url`, if it is kept.
  std::optional<UrlOutcomes> find(std::string_view url) const;
  // Adds `outcomes` to what is kept for `url` (nothing for a URL longer than `longest_url`).
  void keep(std::string_view url, UrlOutcomes outcomes) const;

 private:
  struct Way {
    std::size_t hash = 0;
    std::string url;
    UrlOutcomes outcomes;
    std::uint64_t last_used = 0;  // 0: empty
  };
  struct Set {
    std::mutex lock;
    std::uint64_t clock = 0;
    std::array<Way, way_count> ways;
  };

  static std::size_t hash_of(std::string_view url);
  // The way that holds `url`, marked as used now; the set's lock is held.
  static Way* way_of(Set& set, std::size_t hash, std::string_view url);
  Set& set_of(std::size_t hash) const { return sets_[hash % set_count]; }

  // Written under each set's lock by calls that only read the permission set.
  mutable std::array<Set, set_count> sets_;
};

}  // namespace trellis::detail
