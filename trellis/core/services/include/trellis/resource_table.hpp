#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace trellis {

// Something the page made and holds by number (an image, a tray icon record) until it closes it.
class Resource {
 public:
  virtual ~Resource() = default;
};

// The application's resources by id. Ids start at 1 and are never reused while the application
// runs, so that a page holding a closed id cannot reach a newer resource. A resource may also be
// found by a name (a tray icon by its id); each lookup costs the same however many are held.
// Any thread.
class ResourceTable {
 public:
  std::uint32_t add(std::shared_ptr<Resource> resource);
  std::shared_ptr<Resource> find(std::uint32_t rid) const;
  // Gives the resource under `rid` the name it is found by too, in place of any it had. Several
  // may share a name.
  void name(std::uint32_t rid, std::string name);
  // The lowest id among the resources of that name; 0 when none has it.
  std::uint32_t find_named(std::string_view name) const;
  // Whether there was a resource of that id.
  bool close(std::uint32_t rid);
  void clear();

  // The resource under `rid` when it is a T.
  template <class T>
  std::shared_ptr<T> find_as(std::uint32_t rid) const {
    return std::dynamic_pointer_cast<T>(find(rid));
  }

 private:
  struct Entry {
    std::shared_ptr<Resource> resource;
    std::optional<std::string> name;
  };
  void unname(std::uint32_t rid, const std::optional<std::string>& name);

  mutable std::mutex mutex_;
  std::uint32_t next_id_ = 1;
  std::map<std::uint32_t, Entry> resources_;
  std::map<std::string, std::set<std::uint32_t>, std::less<>> named_;
};

}  // namespace trellis
