/*
 * Turns a type into a readable name for the StateNotManaged message, and empties the registry with
 * its values destroyed outside the lock.
 */
#include "trellis/managed_state.hpp"

#include <cxxabi.h>

#include <cstdlib>

namespace trellis {

std::string type_name_of(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  // Status 0 means demangling succeeded; on any failure the implementation's raw name is kept.
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

StateNotManaged::StateNotManaged(const std::string& type_name)
    : std::logic_error("state not managed for the type `" + type_name +
                       "`: it must be stored with manage() during set-up before it is used") {}

void ManagedState::clear() {
  decltype(values_) values;
  {
    std::scoped_lock lock(mutex_);
    values.swap(values_);
  }
}

}  // namespace trellis
