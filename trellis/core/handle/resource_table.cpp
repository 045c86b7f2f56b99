/*
 * Hands out ids for resources and looks them up, with every operation holding the one mutex.
 */
#include "trellis/resource_table.hpp"

namespace trellis {

std::uint32_t ResourceTable::add(std::shared_ptr<Resource> resource) {
  std::scoped_lock lock(mutex_);
  // Ids are post-incremented, so the first resource gets 1, and close never gives an id back.
  const std::uint32_t rid = next_id_++;
  resources_.emplace(rid, std::move(resource));
  return rid;
}

std::shared_ptr<Resource> ResourceTable::find(std::uint32_t rid) const {
  std::scoped_lock lock(mutex_);
  auto it = resources_.find(rid);
  return it == resources_.end() ? nullptr : it->second;
}

std::uint32_t ResourceTable::find_if(const std::function<bool(const Resource&)>& match) const {
  std::scoped_lock lock(mutex_);
  for (const auto& [rid, resource] : resources_) {
    // The map keeps ids ascending, so the lowest matching id wins; `match` runs while the mutex is
    // held.
    if (match(*resource)) return rid;
  }
  return 0;
}

bool ResourceTable::close(std::uint32_t rid) {
  // Declared before the lock, so the resource is released after the mutex is unlocked and its
  // destructor never runs under the lock.
  std::shared_ptr<Resource> dropped;
  std::scoped_lock lock(mutex_);
  auto it = resources_.find(rid);
  if (it == resources_.end()) return false;
  dropped = std::move(it->second);
  resources_.erase(it);
  return true;
}

void ResourceTable::clear() {
  // Same ordering as in close: the swapped-out resources are destroyed only after the lock is
  // gone.
  std::map<std::uint32_t, std::shared_ptr<Resource>> resources;
  std::scoped_lock lock(mutex_);
  resources.swap(resources_);
}

}  // namespace trellis
