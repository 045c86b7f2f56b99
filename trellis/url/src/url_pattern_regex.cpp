/*
 * Wraps PCRE2 for component patterns. compile builds the code once, with ECMAScript-like options,
 * and gives it to a shared_ptr. test and exec each create their own match data from that code and
 * match the whole subject from offset 0. The deleters let unique_ptr release match data and the
 * compile context on every return path.
 */
#include "url_pattern_regex.hpp"

namespace trellis::detail {

namespace {

struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

struct ContextDeleter {
  void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};

}  // namespace

Outcome<ComponentRegex> ComponentRegex::compile(const std::string& pattern, bool ignore_case) {
  // "[^]" (a segment wildcard with no delimiter) means any character, as in ECMAScript; "$" must
  // not match before a final newline; a back-reference to an unset group matches the empty string.
  std::uint32_t options = PCRE2_UTF | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_DOLLAR_ENDONLY |
                          PCRE2_MATCH_UNSET_BACKREF | PCRE2_ALT_BSUX;
  if (ignore_case) options |= PCRE2_CASELESS;
  std::unique_ptr<pcre2_compile_context, ContextDeleter> context(
      pcre2_compile_context_create(nullptr));
  // A null context means allocation failed.
  if (!context) return fail("out of memory compiling a regular expression");
  pcre2_set_compile_extra_options(context.get(), PCRE2_EXTRA_ALT_BSUX);

  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   options, &error_code, &error_offset, context.get());
  if (!code) {
    // The message is written zero-terminated and cut short if it is longer than the buffer;
    // error_offset counts bytes into the pattern.
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error_code, message, sizeof message);
    return fail("invalid regular expression " + pattern + ": " +
                reinterpret_cast<const char*>(message) + " at offset " +
                std::to_string(error_offset));
  }
  // JIT is only a speed-up; without it (an unsupported machine) matching is interpreted.
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  // The code is freed when the last copy is gone; const_cast is needed because pcre2_code_free
  // takes a non-const pointer.
  return ComponentRegex(std::shared_ptr<const pcre2_code>(
      code, [](const pcre2_code* c) { pcre2_code_free(const_cast<pcre2_code*>(c)); }));
}

bool ComponentRegex::test(std::string_view subject) const {
  MatchData data(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
  // A failed match-data allocation is reported as no match.
  if (!data) return false;
  int rc = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                       0, data.get(), nullptr);
  // Negative codes cover both no match and matching errors, and both give false.
  return rc >= 0;
}

std::optional<std::vector<std::optional<std::string>>> ComponentRegex::exec(
    std::string_view subject) const {
  MatchData data(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
  if (!data) return std::nullopt;
  int rc = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                       0, data.get(), nullptr);
  if (rc < 0) return std::nullopt;
  std::uint32_t group_count = 0;
  pcre2_pattern_info(code_.get(), PCRE2_INFO_CAPTURECOUNT, &group_count);
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
  std::vector<std::optional<std::string>> groups;
  groups.reserve(group_count);
  // Group 0, the whole match, is left out. rc is one more than the highest group set, so groups
  // from rc on took no part: '(a)|(b)' on 'a' gives rc 2, leaving group 2 empty. Lower groups can
  // still be unset, like group 1 of '(a)?(b)' on 'b'.
  for (std::uint32_t i = 1; i <= group_count; ++i) {
    if (static_cast<int>(i) >= rc || ovector[2 * i] == PCRE2_UNSET) {
      groups.emplace_back(std::nullopt);
    } else {
      groups.emplace_back(
          std::string(subject.substr(ovector[2 * i], ovector[2 * i + 1] - ovector[2 * i])));
    }
  }
  return groups;
}

}  // namespace trellis::detail
