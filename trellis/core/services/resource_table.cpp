/*
 * Keeps resources in an id-ordered map plus a name index from each name to the set of ids bearing
 * it, both changed together under one mutex; removed resources are released only after the mutex
 * is.
 */
#include "trellis/resource_table.hpp"

#include <utility>

namespace trellis {

std::uint32_t ResourceTable::add(std::shared_ptr<Resource> resource) {
  std::scoped_lock lock(mutex_);
  // Only ever increments, so a closed id is never handed out again.
  const std::uint32_t rid = next_id_++;
  resources_.emplace(rid, Entry{std::move(resource), {}});
  return rid;
}

std::shared_ptr<Resource> ResourceTable::find(std::uint32_t rid) const {
  std::scoped_lock lock(mutex_);
  auto it = resources_.find(rid);
  return it == resources_.end() ? nullptr : it->second.resource;
}

void ResourceTable::name(std::uint32_t rid, std::string name) {
  std::scoped_lock lock(mutex_);
  auto it = resources_.find(rid);
  if (it == resources_.end()) return;
  unname(rid, it->second.name);
  named_[name].insert(rid);
  it->second.name = std::move(name);
}

std::uint32_t ResourceTable::find_named(std::string_view name) const {
  std::scoped_lock lock(mutex_);
  auto it = named_.find(name);
  // unname erases a set once it empties, so any set still present has a first element, its lowest
  // id.
  return it == named_.end() ? 0 : *it->second.begin();
}

bool ResourceTable::close(std::uint32_t rid) {
  // Declared before the lock, so the resource is destroyed after the mutex is released.
  std::shared_ptr<Resource> dropped;
  std::scoped_lock lock(mutex_);
  auto it = resources_.find(rid);
  if (it == resources_.end()) return false;
  dropped = std::move(it->second.resource);
  unname(rid, it->second.name);
  resources_.erase(it);
  return true;
}

void ResourceTable::clear() {
  std::map<std::uint32_t, Entry> resources;
  std::scoped_lock lock(mutex_);
  resources.swap(resources_);
  named_.clear();
}

void ResourceTable::unname(std::uint32_t rid, const std::optional<std::string>& name) {
  if (!name) return;
  auto it = named_.find(*name);
  if (it == named_.end()) return;
  it->second.erase(rid);
  if (it->second.empty()) named_.erase(it);
}

}  // namespace trellis
