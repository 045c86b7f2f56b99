#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "trellis/window.hpp"

namespace trellis::detail {

// One window made under a label, told apart from every window made before or after it under the
// same label.
enum class WindowInstance : std::uint64_t {};

// The application's windows by label. Any thread may look a window up.
class WindowRegistry {
 public:
  // The instance that the next window to be made will be added as; its hooks name it before the
  // window exists.
  WindowInstance new_instance() {
    std::scoped_lock lock(mutex_);
    return WindowInstance{next_instance_++};
  }
  void add(std::string label, WindowInstance instance, std::shared_ptr<WindowBackend> backend) {
    std::scoped_lock lock(mutex_);
    windows_.insert_or_assign(std::move(label), Entry{instance, std::move(backend)});
  }
  // Removes the entry only while it is still that instance: a newer window of the label stays.
  void remove(std::string_view label, WindowInstance instance) {
    std::scoped_lock lock(mutex_);
    auto it = windows_.find(label);
    if (it != windows_.end() && it->second.instance == instance) windows_.erase(it);
  }
  std::shared_ptr<WindowBackend> find(std::string_view label) const {
    std::scoped_lock lock(mutex_);
    auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : it->second.backend;
  }
  // In ascending byte order.
  std::vector<std::string> labels() const {
    std::scoped_lock lock(mutex_);
    std::vector<std::string> labels;
    for (const auto& entry : windows_) labels.push_back(entry.first);
    return labels;
  }
  void clear() {
    std::map<std::string, Entry, std::less<>> windows;
    std::scoped_lock lock(mutex_);
    windows.swap(windows_);
  }

 private:
  struct Entry {
    WindowInstance instance;
    std::shared_ptr<WindowBackend> backend;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> windows_;
  std::uint64_t next_instance_ = 0;
};

}  // namespace trellis::detail
