/*
 * Holds a semantic version's numeric parts and labels; text() renders it, and equality compares
 * every field, the labels included.
 */
#pragma once

#include <cstdint>
#include <string>

namespace trellis {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;     // empty: none
  std::string build_metadata;  // empty: none

  std::string text() const;
  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

}  // namespace trellis
