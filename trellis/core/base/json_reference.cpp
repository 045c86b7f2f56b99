#include "trellis/json.hpp"

namespace trellis::detail {
namespace {

bool continues_number(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E';
}

// One pass over the text, outside strings, before the library reads it:
// - refuses nesting deeper than max_json_depth, without recursion, before any value is built;
// - the library reads "-0" as the integer 0, while the page's "-0" must stay the float negative
//   zero: each "-0" number is written into `out` as "-0.0". A "-0" after "e" or "E" is an
//   exponent ("1e-0"), not a number of its own, and stays.
// Gives whether `out` holds the rewritten text, or the refusal.
std::expected<bool, std::string> prepare(std::string_view text, std::string& out) {
  const std::size_t size = text.size();
  std::size_t depth = 0;
  std::size_t copied = 0;  // text[0, copied) is already in out
  for (std::size_t i = 0; i < size; ++i) {
    switch (text[i]) {
      case '"':
        // To the closing quote; an escape takes the character after it.
        for (++i; i < size && text[i] != '"'; ++i) {
          if (text[i] == '\\') ++i;
        }
        break;
      case '[':
      case '{':
        if (++depth > max_json_depth) {
          return std::unexpected("nesting deeper than " + std::to_string(max_json_depth) +
                                 " levels at byte " + std::to_string(i + 1));
        }
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      case '-':
        if (i + 1 < size && text[i + 1] == '0' &&
            (i + 2 == size || !continues_number(text[i + 2])) &&
            (i == 0 || (text[i - 1] != 'e' && text[i - 1] != 'E'))) {
          out.append(text.substr(copied, i - copied)).append("-0.0");
          copied = i + 2;
          ++i;
        }
        break;
      default:
        break;
    }
  }
  if (copied == 0) return false;
  out.append(text.substr(copied));
  return true;
}

template <class J>
std::expected<std::string, std::string> dump_compact(const J& value) {
  try {
    return value.dump();
  } catch (const nlohmann::json::exception& error) {
    return std::unexpected(std::string(error.what()));
  }
}

}  // namespace

std::expected<Json, std::string> parse_json_reference(std::string_view text) {
  std::string rewritten;
  auto prepared = prepare(text, rewritten);
  if (!prepared) return std::unexpected(std::move(prepared.error()));
  try {
    return Json::parse(*prepared ? std::string_view(rewritten) : text);
  } catch (const nlohmann::json::exception& error) {
    // A syntax error, or a number beyond the range of a double ("1e400").
    return std::unexpected(std::string(error.what()));
  }
}

std::expected<std::string, std::string> write_json_reference(const Json& value) {
  return dump_compact(value);
}
std::expected<std::string, std::string> write_json_reference(const OrderedJson& value) {
  return dump_compact(value);
}

}  // namespace trellis::detail
