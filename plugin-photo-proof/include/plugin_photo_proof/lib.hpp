#pragma once

#include <string_view>

#include "plugin_photo_proof/desktop.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/plugin.hpp"

namespace plugin_photo_proof {

inline constexpr std::string_view plugin_name = "photo-proof";

// The plug-in for registration: its name, command handler and setup step.
trellis::Plugin init();

// The accessor, offered on the application handle by wrapping it: PhotoProofExt{app}.photo_proof().
struct PhotoProofExt {
  const trellis::AppHandle& app;
  const PhotoProof& photo_proof() const;
};

inline const PhotoProof& photo_proof(const trellis::AppHandle& app) {
  return PhotoProofExt{app}.photo_proof();
}

}  // namespace plugin_photo_proof
