/*
 * Renders a SemanticVersion, e.g. 1, 2, 3 with pre-release "rc.1" and build metadata "7" as
 * "1.2.3-rc.1+7"; an empty label drops its separator too.
 */
#include "trellis/semantic_version.hpp"

namespace trellis {

std::string SemanticVersion::text() const {
  std::string out =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) out += "-" + pre_release;
  if (!build_metadata.empty()) out += "+" + build_metadata;
  return out;
}

}  // namespace trellis
