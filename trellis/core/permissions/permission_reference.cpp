#include "trellis/capability.hpp"

namespace trellis {
namespace {

bool is_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::expected<PermissionReference, Error> PermissionReference::parse(std::string_view text) {
  const auto refuse = [&](std::string_view reason) {
    return std::unexpected(Error(
        "invalid permission reference " + debug_quoted(text) + ": " + std::string(reason),
        "InvalidPermissionReference(" + debug_quoted(text) + ", " + debug_quoted(reason) + ")"));
  };
  if (text.empty() || text.size() > max_length) {
    return refuse("must be 1 to 116 bytes long");
  }
  if (text.starts_with(reserved_plugin_package_prefix)) {
    return refuse("the prefix " + std::string(reserved_plugin_package_prefix) + " is reserved");
  }
  const bool in_core = text.starts_with("core:");
  if (!is_alnum(text.front())) return refuse("must begin with an ASCII letter or digit");
  if (text.back() == '-' || text.back() == ':') return refuse("must not end with - or :");
  std::size_t colons = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ':') {
      ++colons;
      if (text[i - 1] == '-') return refuse("a : must not follow a -");
      const char next = text[i + 1];  // the last character is not ":", so there is a next one
      if (!is_alnum(next) && !(in_core && next == ':')) {
        return refuse("a : must be followed by an ASCII letter or digit");
      }
    } else if (!is_alnum(c) && c != '-') {
      return refuse("may hold only ASCII letters, digits, - and :");
    }
  }
  if (colons > 1 && !in_core) return refuse("only a core: reference may hold more than one :");
  return PermissionReference(std::string(text));
}

std::string_view PermissionReference::manifest_key() const {
  const auto colon = text_.rfind(':');
  return colon == std::string::npos ? std::string_view{} : std::string_view(text_).substr(0, colon);
}

std::string_view PermissionReference::identifier() const {
  const auto colon = text_.rfind(':');
  return colon == std::string::npos ? std::string_view(text_)
                                    : std::string_view(text_).substr(colon + 1);
}

}  // namespace trellis
