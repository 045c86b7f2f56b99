#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "url_pattern_outcome.hpp"

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

namespace trellis::detail {

// A compiled regular expression of one URL pattern component. Copies share the compiled code;
// matching allocates its own match data, so one expression may be used from several threads.
class ComponentRegex {
 public:
  // Compiles in UTF mode with the options that bring PCRE2 closest to an ECMAScript expression
  // with the "u" flag, which is what component patterns are written in.
  static Outcome<ComponentRegex> compile(const std::string& pattern, bool ignore_case);

  bool test(std::string_view subject) const;
  // The capture groups of a match, in order, nullopt for a group that took no part; nullopt when
  // the subject does not match.
  std::optional<std::vector<std::optional<std::string>>> exec(std::string_view subject) const;

 private:
  explicit ComponentRegex(std::shared_ptr<const pcre2_code> code) : code_(std::move(code)) {}

  std::shared_ptr<const pcre2_code> code_;
};

}  // namespace trellis::detail
