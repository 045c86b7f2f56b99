/*
 * Reads and checks the configured URL schemes, and tells whether a URL has one of them.
 */
#include "deep_link_settings.hpp"

#include <algorithm>

#include "trellis/argument_reader.hpp"
#include "trellis/ascii_case.hpp"

namespace trellis::plugins::deep_link {
namespace {

bool is_ascii_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." )
bool is_scheme(std::string_view text) {
  // A scheme starts with a letter, then has only letters, digits, plus, minus or dot: "1x" fails
  // on its first byte and "x:" on its colon.
  if (text.empty() || !is_ascii_alpha(text.front())) return false;
  return std::ranges::all_of(text, [](char c) {
    return is_ascii_alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  });
}

}  // namespace

std::expected<std::vector<std::string>, std::string> read_schemes(const Json& settings) {
  std::vector<std::string> schemes;
  // A null entry, or one without desktop or without schemes, means no schemes, not an error; a
  // value of the wrong type is an error naming its path.
  if (settings.is_null()) return schemes;
  if (!settings.is_object())
    return std::unexpected("invalid settings: " + invalid_type_message(settings, "a map"));
  auto desktop = settings.find("desktop");
  if (desktop == settings.end()) return schemes;
  if (!desktop->is_object()) {
    return std::unexpected("invalid settings: `desktop`: " +
                           invalid_type_message(*desktop, "a map"));
  }
  auto list = desktop->find("schemes");
  if (list == desktop->end()) return schemes;
  if (!list->is_array()) {
    return std::unexpected("invalid settings: `desktop.schemes`: " +
                           invalid_type_message(*list, "a sequence"));
  }
  for (const Json& scheme : *list) {
    if (!scheme.is_string()) {
      return std::unexpected("invalid settings: `desktop.schemes`: " +
                             invalid_type_message(scheme, "a string"));
    }
    const auto& text = scheme.get_ref<const std::string&>();
    // The first bad entry ends the read, and no partial list is returned.
    if (!is_scheme(text))
      return std::unexpected("invalid settings: `" + text + "` is not a URL scheme");
    // Stored lowered so that is_configured and has_scheme_of can compare exactly: "Abc" is kept as
    // "abc".
    schemes.push_back(ascii_lower(text));
  }
  return schemes;
}

bool has_scheme_of(std::string_view url, const std::vector<std::string>& schemes) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string scheme = ascii_lower(url.substr(0, colon));
  return std::ranges::find(schemes, scheme) != schemes.end();
}

}  // namespace trellis::plugins::deep_link
