/*
 * Copies the opener's allow and deny scope items, as the app's resolved permissions hold them,
 * into a UrlScope of JSON values that url_allowed can check.
 */
#include "trellis/permissions.hpp"
#include "trellis/plugins/opener/url_scope.hpp"

namespace trellis::plugins::opener {

UrlScope scope_of(const AppHandle& app) {
  const ScopeLists& lists = app.plugin_scope("opener");
  UrlScope scope;
  for (const ScopeItem& item : lists.allow) scope.allow.push_back(item.to_json());
  for (const ScopeItem& item : lists.deny) scope.deny.push_back(item.to_json());
  return scope;
}

}  // namespace trellis::plugins::opener
