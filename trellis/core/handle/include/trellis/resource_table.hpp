#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace trellis {

// Something the page made and holds by number (an image, a tray icon record) until it closes it.
class Resource {
 public:
  virtual ~Resource() = default;
};

// The application's resources by id. Ids start at 1 and are never reused while the application
// runs, so that a page holding a closed id cannot reach a newer resource. Any thread.
class ResourceTable {
 public:
  std::uint32_t add(std::shared_ptr<Resource> resource);
  std::shared_ptr<Resource> find(std::uint32_t rid) const;
  // The first resource, in id order, for which `match` holds; 0 when none does.
  std::uint32_t find_if(const std::function<bool(const Resource&)>& match) const;
  // Whether there was a resource of that id.
  bool close(std::uint32_t rid);
  void clear();

  // The resource under `rid` when it is a T.
  template <class T>
  std::shared_ptr<T> find_as(std::uint32_t rid) const {
    return std::dynamic_pointer_cast<T>(find(rid));
  }

 private:
  mutable std::mutex mutex_;
  std::uint32_t next_id_ = 1;
  std::map<std::uint32_t, std::shared_ptr<Resource>> resources_;
};

}  // namespace trellis
