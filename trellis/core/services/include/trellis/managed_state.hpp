#pragma once

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace trellis {

// Thrown into a command task that asks for state nobody stored: a fault of the start-up order.
// The task's edge turns it into the call's error answer.
class StateNotManaged : public std::logic_error {
 public:
  explicit StateNotManaged(const std::string& type_name);
};

std::string type_name_of(const std::type_info& type);

// One value per type, keyed by the type. Values live until the registry is cleared at shutdown;
// references handed out stay valid until then.
class ManagedState {
 public:
  // Stores the value unless one of its type is present; returns whether it was stored.
  template <class T>
  bool manage(T value) {
    std::scoped_lock lock(mutex_);
    auto [it, inserted] = values_.try_emplace(std::type_index(typeid(T)));
    if (inserted) it->second = std::make_shared<T>(std::move(value));
    return inserted;
  }

  template <class T>
  const T* try_get() const {
    std::scoped_lock lock(mutex_);
    auto it = values_.find(std::type_index(typeid(T)));
    return it == values_.end() ? nullptr : static_cast<const T*>(it->second.get());
  }

  template <class T>
  const T& get() const {
    if (const T* value = try_get<T>()) return *value;
    throw StateNotManaged(type_name_of(typeid(T)));
  }

  void clear();

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace trellis
