#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "trellis/label_pattern.hpp"
#include "trellis/scope_item.hpp"
#include "trellis/url/url_pattern.hpp"

namespace trellis {

// Where a call comes from, as the engine reports it: one of the application's own local pages, or
// a remote page with its full URL.
struct PageOrigin {
  enum class Kind { local, remote };
  Kind kind = Kind::local;
  std::string url;  // the page URL (remote), or the local page's URL when known

  static PageOrigin local(std::string url = {}) { return {Kind::local, std::move(url)}; }
  static PageOrigin remote(std::string url) { return {Kind::remote, std::move(url)}; }
  bool is_local() const { return kind == Kind::local; }
};

// The call origins an allow-list entry admits: the local pages, or remote pages whose URL the
// pattern accepts.
class CallOrigin {
 public:
  static CallOrigin local() { return CallOrigin(std::monostate{}); }
  static CallOrigin remote(UrlPattern pattern) { return CallOrigin(std::move(pattern)); }

  bool is_local() const { return std::holds_alternative<std::monostate>(origin_); }
  // The pattern of a remote origin; nullptr for `local`.
  const UrlPattern* remote_pattern() const { return std::get_if<UrlPattern>(&origin_); }
  bool admits(const PageOrigin& page) const;

 private:
  explicit CallOrigin(std::variant<std::monostate, UrlPattern> origin)
      : origin_(std::move(origin)) {}
  std::variant<std::monostate, UrlPattern> origin_;
};

// One allow-list (or deny-list) entry of a command key.
struct AllowedCommand {
  CallOrigin origin = CallOrigin::local();
  std::vector<LabelPattern> window_patterns;
  std::vector<LabelPattern> webview_patterns;
  std::optional<std::uint64_t> scope_id;

  // The origin admits the page, and the labels are admitted.
  bool matches(std::string_view window, std::string_view webview, const PageOrigin& page) const;
  // A web-view pattern matches the web view or a window pattern the window.
  bool admits_labels(std::string_view window, std::string_view webview) const;
};

// The allow-list entries that admitted one call, in list order. The permission set never changes
// once made, so this shares the command key's list with it and names the admitting entries in it,
// instead of copying them for every call.
class AdmittingEntries {
 public:
  // A shared list holds at most this many entries; the admitting entries of a longer one are
  // copied into a list of their own (`whole`).
  static constexpr std::size_t chosen_width = 64;

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = AllowedCommand;
    using difference_type = std::ptrdiff_t;
    using pointer = const AllowedCommand*;
    using reference = const AllowedCommand&;

    Iterator() = default;
    reference operator*() const { return (*entries_->list_)[index_]; }
    pointer operator->() const { return &**this; }
    Iterator& operator++() {
      index_ = entries_->next(index_ + 1);
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

   private:
    friend class AdmittingEntries;
    Iterator(const AdmittingEntries* entries, std::size_t index)
        : entries_(entries), index_(index) {}

    const AdmittingEntries* entries_ = nullptr;
    std::size_t index_ = end_index;
  };

  AdmittingEntries() = default;
  // The entries (*list)[i] whose bit i is set in `chosen`; `list` holds at most `chosen_width`.
  AdmittingEntries(std::shared_ptr<const std::vector<AllowedCommand>> list, std::uint64_t chosen)
      : list_(std::move(list)), chosen_(chosen) {}
  // Every entry of `list`.
  static AdmittingEntries whole(std::shared_ptr<const std::vector<AllowedCommand>> list) {
    AdmittingEntries entries(std::move(list), 0);
    entries.whole_ = true;
    return entries;
  }

  Iterator begin() const { return Iterator(this, next(0)); }
  Iterator end() const { return Iterator(this, end_index); }
  std::size_t size() const {
    return whole_ ? list_->size() : static_cast<std::size_t>(std::popcount(chosen_));
  }
  bool empty() const { return size() == 0; }

 private:
  static constexpr std::size_t end_index = static_cast<std::size_t>(-1);

  // The first admitting entry at or after `index`, or the end.
  std::size_t next(std::size_t index) const {
    if (whole_) return index < list_->size() ? index : end_index;
    if (index >= chosen_width) return end_index;
    const std::uint64_t rest = chosen_ >> index;
    return rest == 0 ? end_index : index + static_cast<std::size_t>(std::countr_zero(rest));
  }

  std::shared_ptr<const std::vector<AllowedCommand>> list_;
  std::uint64_t chosen_ = 0;
  bool whole_ = false;
};

struct ScopeLists {
  std::vector<ScopeItem> allow;
  std::vector<ScopeItem> deny;
};

// Command key ("plugin:NAME|CMD", or a bare application command) to its entries, in byte order.
using CommandEntries = std::map<std::string, std::vector<AllowedCommand>, std::less<>>;

// The grants resolved over the manifests when the program was built.
struct ResolvedPermissions {
  CommandEntries allow_list;
  CommandEntries deny_list;
  std::map<std::uint64_t, ScopeLists> command_scopes;
  std::map<std::string, ScopeLists, std::less<>> plugin_scopes;
  // Whether the application declares permissions of its own; then its commands are checked from
  // local pages too.
  bool has_app_manifest = false;
};

}  // namespace trellis
