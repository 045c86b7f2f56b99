#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "trellis/json.hpp"

namespace trellis {

// One entry of a permission's scope: a JSON-shaped value. Maps keep their keys in byte order.
class ScopeItem {
 public:
  using List = std::vector<ScopeItem>;
  using Map = std::map<std::string, ScopeItem, std::less<>>;
  using Value = std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, List, Map>;

  ScopeItem() : value_(nullptr) {}
  explicit ScopeItem(Value value) : value_(std::move(value)) {}

  const Value& value() const { return value_; }
  // The JSON value of the same kind, as a plug-in reads its scope.
  Json to_json() const;

  friend bool operator==(const ScopeItem&, const ScopeItem&) = default;

 private:
  Value value_;
};

}  // namespace trellis
