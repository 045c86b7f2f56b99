#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "trellis/window.hpp"

namespace trellis::detail {

// The application's windows by label. Any thread may look a window up.
class WindowRegistry {
 public:
  void add(std::string label, std::shared_ptr<WindowBackend> backend) {
    std::scoped_lock lock(mutex_);
    windows_.insert_or_assign(std::move(label), std::move(backend));
  }
  // Removes the entry only while it still holds that backend: a newer window of the label stays.
  void remove(std::string_view label, const WindowBackend* backend) {
    std::scoped_lock lock(mutex_);
    auto it = windows_.find(label);
    if (it != windows_.end() && it->second.get() == backend) windows_.erase(it);
  }
  std::shared_ptr<WindowBackend> find(std::string_view label) const {
    std::scoped_lock lock(mutex_);
    auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : it->second;
  }
  // In ascending byte order.
  std::vector<std::string> labels() const {
    std::scoped_lock lock(mutex_);
    std::vector<std::string> labels;
    for (const auto& entry : windows_) labels.push_back(entry.first);
    return labels;
  }
  void clear() {
    std::map<std::string, std::shared_ptr<WindowBackend>, std::less<>> windows;
    std::scoped_lock lock(mutex_);
    windows.swap(windows_);
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<WindowBackend>, std::less<>> windows_;
};

}  // namespace trellis::detail
