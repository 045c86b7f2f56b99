#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plugin_photo_proof {

// Request records, filled from the command's arguments in field order.
struct ChallengeRequest {
  std::string challenge;
};

struct KeyRequest {
  std::string keyId;
};

struct AssertRequest {
  std::string captureId;
  std::string challenge;
};

// No value stands for an argument left out or given as null; nothing is range-tested.
struct CaptureRequest {
  std::optional<std::uint32_t> maxDimension;
  std::optional<double> quality;
};

struct DiscardRequest {
  std::optional<std::string> captureId;
};

}  // namespace plugin_photo_proof
