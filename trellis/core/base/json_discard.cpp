// discard_json: a large value freed where its elements lie, without the library's own teardown.
#include <memory>
#include <new>
#include <vector>

#include "trellis/json.hpp"

namespace trellis {
namespace {

// Whether the element's destructor frees nothing: a number, a boolean or null.
bool owns_nothing(const Json& element) {
  return !element.is_structured() && !element.is_string() && !element.is_binary();
}

// Empties `elements`, none of which owns anything, by handing its storage back at once instead of
// running each element's destructor, which would do nothing: a program may end an object's life
// without its destructor where nothing depends on what the destructor does.
void free_owning_nothing(Json::array_t& elements) {
  alignas(Json::array_t) unsigned char place[sizeof(Json::array_t)];
  auto* freed = new (place) Json::array_t(std::move(elements));
  std::allocator<Json>().deallocate(freed->data(), freed->capacity());
}

}  // namespace

[[gnu::flatten]] void discard_json(Json& value) {
  // Every non-empty container, each after the one that holds it; emptied from the last, so that
  // each holds no non-empty container when its turn comes and the library frees it alone.
  std::vector<Json*> containers;
  if (value.is_structured() && !value.empty()) containers.push_back(&value);
  const auto hold = [&](Json& child) {
    if (child.is_structured() && !child.empty()) containers.push_back(&child);
  };
  // Over the containers themselves: the library's iterator asks each step what it walks. An array
  // of numbers, booleans and nulls (an image's bytes) is freed in the same pass.
  for (std::size_t i = 0; i < containers.size(); ++i) {
    if (Json& container = *containers[i]; container.is_array()) {
      auto& elements = container.get_ref<Json::array_t&>();
      bool owning = false;
      for (Json& child : elements) {
        hold(child);
        owning = owning || !owns_nothing(child);
      }
      if (!owning) free_owning_nothing(elements);
    } else {
      for (auto& [key, child] : container.get_ref<Json::object_t&>()) hold(child);
    }
  }
  for (auto container = containers.rbegin(); container != containers.rend(); ++container) {
    if (Json& emptied = **container; emptied.is_array()) {
      emptied.get_ref<Json::array_t&>().clear();
    } else {
      emptied.get_ref<Json::object_t&>().clear();
    }
  }
  value = nullptr;
}

}  // namespace trellis
