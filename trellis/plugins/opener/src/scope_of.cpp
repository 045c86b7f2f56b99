#include "trellis/plugins/opener/url_scope.hpp"

namespace trellis::plugins::opener {

// STAND-IN, to be wired when the permission authority lands: return the authority's plug-in scope
// look-up for "opener" (its allow and deny lists) instead of this copy. The lists are what the
// compiled-in permission set resolves to: each of the two grants naming the opener's default URL
// permission contributes its four patterns, and nothing is denied.
UrlScope scope_of(const AppHandle&) {
  UrlScope scope;
  for (int grant = 0; grant < 2; ++grant) {
    for (const char* pattern : {"mailto:*", "tel:*", "http://*", "https://*"}) {
      scope.allow.push_back(Json{{"url", pattern}});
    }
  }
  return scope;
}

}  // namespace trellis::plugins::opener
