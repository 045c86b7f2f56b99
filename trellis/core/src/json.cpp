#include "trellis/json.hpp"

namespace trellis {
namespace {

bool is_number_end(char c) {
  return !(c >= '0' && c <= '9') && c != '.' && c != 'e' && c != 'E';
}

// The JSON library reads "-0" as the integer 0; the page's "-0" must stay the float negative zero.
// Rewrites each "-0" number token outside strings as "-0.0". Returns false when there is none.
bool rewrite_negative_zero(std::string_view text, std::string& out) {
  bool in_string = false;
  std::size_t copied = 0;  // text[0, copied) is already in out
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '0' &&
               (i + 2 == text.size() || is_number_end(text[i + 2]))) {
      out.append(text.substr(copied, i - copied)).append("-0.0");
      copied = i + 2;
      ++i;
    }
  }
  if (copied == 0) return false;
  out.append(text.substr(copied));
  return true;
}

template <class J>
std::expected<std::string, std::string> write_compact(const J& value) {
  try {
    return value.dump();
  } catch (const nlohmann::json::exception& error) {
    return std::unexpected(std::string(error.what()));
  }
}

}  // namespace

std::expected<Json, std::string> parse_json(std::string_view text) {
  std::string rewritten;
  const std::string_view input = rewrite_negative_zero(text, rewritten) ? rewritten : text;
  try {
    return Json::parse(input);
  } catch (const nlohmann::json::parse_error& error) {
    return std::unexpected(std::string(error.what()));
  }
}

std::expected<std::string, std::string> write_json(const Json& value) { return write_compact(value); }
std::expected<std::string, std::string> write_json(const OrderedJson& value) {
  return write_compact(value);
}

}  // namespace trellis
