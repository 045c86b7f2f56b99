// discard_json: a large value freed where its elements lie, without the library's own teardown.
#include <vector>

#include "trellis/json.hpp"

namespace trellis {

[[gnu::flatten]] void discard_json(Json& value) {
  // Every non-empty container, each after the one that holds it; emptied from the last, so that
  // each holds no non-empty container when its turn comes and the library frees it alone.
  std::vector<Json*> containers;
  if (value.is_structured() && !value.empty()) containers.push_back(&value);
  const auto hold = [&](Json& child) {
    if (child.is_structured() && !child.empty()) containers.push_back(&child);
  };
  // Over the containers themselves: the library's iterator asks each step what it walks.
  for (std::size_t i = 0; i < containers.size(); ++i) {
    if (Json& container = *containers[i]; container.is_array()) {
      for (Json& child : container.get_ref<Json::array_t&>()) hold(child);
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
