#pragma once

#include <string>
#include <utility>

namespace trellis {

// Why a URL pattern did not compile: the pattern's text and the reason. The texts have the form of
// the framework's errors, so that the framework takes them over as they are.
class UrlPatternError {
 public:
  UrlPatternError(std::string pattern, std::string reason)
      : pattern_(std::move(pattern)), reason_(std::move(reason)) {}

  const std::string& pattern() const { return pattern_; }
  const std::string& reason() const { return reason_; }

  // The text shown to people: invalid URL pattern "<pattern>": <reason>.
  std::string text() const;
  // Diagnostic form: UrlPatternError { pattern: "<pattern>", reason: "<reason>" }.
  std::string debug() const;

 private:
  std::string pattern_;
  std::string reason_;
};

}  // namespace trellis
