#pragma once

#include <map>
#include <vector>

#include "model.hpp"

namespace trellis::codegen {

// Resolves the grants over the manifests: expands their permission references (default sets
// recursively), gives each allowed or denied command's key one entry per call origin of the grant,
// grant after grant in identifier order, and collects the scopes of permissions without commands
// as plug-in-wide scopes.
Result<Resolved> resolve(const std::map<std::string, Manifest>& manifests,
                         const std::vector<Grant>& grants);

}  // namespace trellis::codegen
