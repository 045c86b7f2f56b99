#include "trellis/scope_item.hpp"

namespace trellis {

Json ScopeItem::to_json() const {
  struct ToJson {
    Json operator()(std::nullptr_t) const { return Json(); }
    Json operator()(bool value) const { return Json(value); }
    Json operator()(std::int64_t value) const { return Json(value); }
    Json operator()(double value) const { return Json(value); }
    Json operator()(const std::string& value) const { return Json(value); }
    Json operator()(const List& items) const {
      Json out = Json::array();
      for (const ScopeItem& item : items) out.push_back(item.to_json());
      return out;
    }
    Json operator()(const Map& members) const {
      Json out = Json::object();
      for (const auto& [key, item] : members) out[key] = item.to_json();
      return out;
    }
  };
  return std::visit(ToJson{}, value_);
}

}  // namespace trellis
