// The fast road of parse_json: simdjson finds the structure and checks UTF-8, and the value is
// built from it directly. Whatever this road is not sure to read exactly as the library does (an
// error of any kind, an integer beyond 64 bits, a string it does not unescape itself) goes to the
// library's reader, which decides and words the answer; so both give the same values, of the
// same types, and the same refusals.
#include <simdjson.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "json_scan.hpp"
#include "trellis/json.hpp"
#include "trellis/utf8.hpp"

namespace trellis {
namespace {

static_assert(json_read_ahead >= simdjson::SIMDJSON_PADDING);

namespace ondemand = simdjson::ondemand;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hex digits at p (p + 4 <= end), or -1.
long code_unit_at(const char* p, const char* end) {
  if (end - p < 4) return -1;
  long unit = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = hex_digit(p[i]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// Where an unescaped string goes: appended to an empty std::string, written forward over the text
// that holds it (it is never longer than its text), or only checked.
struct AppendTo {
  std::string& out;
  void append(const char* p, const char* q) { out.append(p, q); }
  void push_back(char c) { out.push_back(c); }
};

struct WriteOver {
  char* at;
  void append(const char* p, const char* q) {
    std::memmove(at, p, static_cast<std::size_t>(q - p));
    at += q - p;
  }
  void push_back(char c) { *at++ = c; }
};

struct CheckOnly {
  void append(const char*, const char*) {}
  void push_back(char) {}
};

// Unescapes the string whose text begins at `p` (after its opening quote) into `out`, and gives
// the end of its closing quote. The text's UTF-8 is checked already; nullptr on anything the
// library would refuse (a control character, a malformed escape, a surrogate without its pair).
template <class Out>
const char* read_string(const char* p, const char* end, Out&& out) {
  const char* stop = detail::find_escaped_in_json(p, end);
  for (;;) {
    out.append(p, stop);
    if (stop == end) return nullptr;
    if (*stop == '"') return stop + 1;
    if (*stop != '\\') return nullptr;
    p = stop + 2;
    if (p > end) return nullptr;
    switch (stop[1]) {
      case '"':
      case '\\':
      case '/':
        out.push_back(stop[1]);
        break;
      case 'b':
        out.push_back('\b');
        break;
      case 'f':
        out.push_back('\f');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'u': {
        const long unit = code_unit_at(p, end);
        if (unit < 0 || (unit >= 0xdc00 && unit <= 0xdfff)) return nullptr;
        p += 4;
        std::uint32_t code_point = static_cast<std::uint32_t>(unit);
        if (unit >= 0xd800 && unit <= 0xdbff) {
          if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return nullptr;
          const long low = code_unit_at(p + 2, end);
          if (low < 0xdc00 || low > 0xdfff) return nullptr;
          p += 6;
          code_point =
              0x10000 + ((code_point - 0xd800) << 10) + static_cast<std::uint32_t>(low - 0xdc00);
        }
        append_utf8(out, code_point);
        break;
      }
      default:
        return nullptr;
    }
    stop = detail::find_escaped_in_json(p, end);
  }
}

bool is_json_whitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, all of `token`.
bool is_json_number(std::string_view token) {
  std::size_t i = 0;
  const std::size_t n = token.size();
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < n && is_digit(token[i])) ++i;
    return i > from;
  };
  if (i < n && token[i] == '-') ++i;
  if (i < n && token[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < n && token[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < n && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < n && (token[i] == '+' || token[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == n;
}

bool raw_token(ondemand::value& v, std::string_view& token) {
  token = v.raw_json_token();
  return true;
}
bool raw_token(ondemand::document& d, std::string_view& token) {
  return d.raw_json_token().get(token) == simdjson::SUCCESS;
}

// Whether `string` is one of the strings in `value`.
bool holds(const Json& value, const Json::string_t* string) {
  std::vector<const Json*> pending{&value};
  while (!pending.empty()) {
    const Json* next = pending.back();
    pending.pop_back();
    if (next->get_ptr<const Json::string_t*>() == string) return true;
    if (next->is_structured()) {
      for (const Json& child : *next) pending.push_back(&child);
    }
  }
  return false;
}

const char* skip_json_whitespace(const char* p, const char* end) {
  while (p < end && is_json_whitespace(*p)) ++p;
  return p;
}

// Reads into `elements` the integers of an array's text from just after its "[", and gives the end
// of its "]", if the array holds nothing but integers of the form -?(0|[1-9][0-9]{0,17}) (so within
// 64 bits either way), at least one, with commas and whitespace; else nullptr. They are read as the
// general road reads them: unsigned when not negative, "-0" the float negative zero. An image's
// RGBA data has that shape, a million elements, which the general road reads one value at a time.
const char* read_plain_integers(const char* p, const char* end, Json::array_t& elements) {
  p = skip_json_whitespace(p, end);
  for (;;) {
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    if (p == end || !is_digit(*p)) return nullptr;
    std::uint64_t magnitude = 0;
    if (*p == '0') {
      ++p;
    } else {
      const char* digits = p;
      while (p < end && is_digit(*p))
        magnitude = magnitude * 10 + static_cast<unsigned>(*p++ - '0');
      if (p - digits > 18) return nullptr;
    }
    if (p < end && (*p == '.' || *p == 'e' || *p == 'E' || is_digit(*p))) return nullptr;
    if (!negative) {
      elements.emplace_back(magnitude);
    } else if (magnitude == 0) {
      elements.emplace_back(-0.0);
    } else {
      elements.emplace_back(-static_cast<std::int64_t>(magnitude));
    }
    p = skip_json_whitespace(p, end);
    if (p == end) return nullptr;
    if (*p == ']') return p + 1;
    if (*p != ',') return nullptr;
    p = skip_json_whitespace(p + 1, end);
  }
}

class Builder {
  static constexpr std::size_t counted_depth = 3;

 public:
  // With `taking`, the text read, one string that holds at least half of it may take the text's
  // buffer instead of a copy: the payload string of a large body.
  Builder(const char* end, std::string* taking) : end_(end), taking_(taking) {}

  // Gives the string that takes the text its value, over the text's own bytes; once the whole
  // value is read, since that overwrites the text.
  void take_text() && {
    if (taker_ == nullptr) return;
    WriteOver over{taking_->data()};
    read_string(taken_from_, end_, over);
    taking_->resize(static_cast<std::size_t>(over.at - taking_->data()));
    *taker_ = std::move(*taking_);
    taking_->clear();
  }

  // Builds `out` from `v` (a document or a value) at nesting `depth`; false where the library
  // must decide.
  template <class V>
  bool build(V& v, Json& out, std::size_t depth) {
    ondemand::json_type type;
    if (v.type().get(type) != simdjson::SUCCESS) return false;
    switch (type) {
      case ondemand::json_type::array:
        return build_array(v, out, depth + 1);
      case ondemand::json_type::object:
        return build_object(v, out, depth + 1);
      case ondemand::json_type::number:
      case ondemand::json_type::string:
      case ondemand::json_type::boolean:
      case ondemand::json_type::null:
        return build_scalar(v, type, out);
    }
    return false;
  }

 private:
  template <class V>
  bool build_array(V& v, Json& out, std::size_t depth) {
    if (depth > max_json_depth) return false;
    std::string_view open;
    if (!raw_token(v, open)) return false;
    ondemand::array array;
    if (v.get_array().get(array) != simdjson::SUCCESS) return false;
    out = Json::array();
    auto& elements = out.get_ref<Json::array_t&>();
    // Counting first spares the large arrays of a body (an image's RGBA data) their growth by
    // doubling, a copy and fresh pages each time. A count walks the array's whole subtree, so only
    // the outer levels count: the walks stay a few times the text, however deep it nests.
    if (depth <= counted_depth) {
      std::size_t count = 0;
      if (array.count_elements().get(count) != simdjson::SUCCESS) return false;
      elements.reserve(count);
    }
    if (const char* after = read_plain_integers(open.data() + 1, end_, elements)) {
      // The reader passes over the array, which must end where this read did.
      std::string_view text;
      if (array.raw_json().get(text) != simdjson::SUCCESS) return false;
      const char* last = text.data() + text.size();
      while (last > text.data() && is_json_whitespace(last[-1])) --last;
      return last == after;
    }
    elements.clear();
    for (auto element : array) {
      ondemand::value child;
      if (element.get(child) != simdjson::SUCCESS) return false;
      if (!build(child, elements.emplace_back(), depth)) return false;
    }
    return true;
  }

  template <class V>
  bool build_object(V& v, Json& out, std::size_t depth) {
    if (depth > max_json_depth) return false;
    ondemand::object object;
    if (v.get_object().get(object) != simdjson::SUCCESS) return false;
    out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    for (auto field : object) {
      ondemand::raw_json_string raw_key;
      if (field.key().get(raw_key) != simdjson::SUCCESS) return false;
      std::string key;
      if (read_string(raw_key.raw(), end_, AppendTo{key}) == nullptr) return false;
      ondemand::value child;
      if (field.value().get(child) != simdjson::SUCCESS) return false;
      Json member;
      if (!build(child, member, depth)) return false;
      // A repeated key takes the later value.
      if (const auto earlier = members.find(key); earlier != members.end()) {
        if (taker_ != nullptr && holds(earlier->second, taker_)) taker_ = nullptr;
        earlier->second = std::move(member);
      } else {
        members.emplace_hint(members.end(), std::move(key), std::move(member));
      }
    }
    return true;
  }

  // A scalar's token runs to the next structural character; the library reads nothing in it past
  // the scalar but whitespace ("null2" is no null, nor "12x" a number, where simdjson looks at the
  // scalar's first bytes only).
  template <class V>
  bool build_scalar(V& v, ondemand::json_type type, Json& out) {
    std::string_view token;
    if (!raw_token(v, token)) return false;
    while (!token.empty() && is_json_whitespace(token.back())) token.remove_suffix(1);
    switch (type) {
      case ondemand::json_type::number:
        return is_json_number(token) && build_number(v, token, out);
      case ondemand::json_type::string: {
        ondemand::raw_json_string raw;
        if (v.get_raw_json_string().get(raw) != simdjson::SUCCESS) return false;
        out = Json::string_t();
        auto& text = out.get_ref<Json::string_t&>();
        if (taker_ == nullptr && taking_ != nullptr && 2 * token.size() >= taking_->size()) {
          // Filled when the whole value is read (take_text), from the text left as it is until
          // then: the library's reader may yet have to read it.
          taker_ = &text;
          taken_from_ = raw.raw();
          return read_string(raw.raw(), end_, CheckOnly{}) == token.data() + token.size();
        }
        return read_string(raw.raw(), end_, AppendTo{text}) == token.data() + token.size();
      }
      case ondemand::json_type::boolean: {
        bool b = false;
        if (token != "true" && token != "false") return false;
        if (v.get_bool().get(b) != simdjson::SUCCESS) return false;
        out = b;
        return true;
      }
      case ondemand::json_type::null: {
        bool null = false;
        if (token != "null") return false;
        if (v.is_null().get(null) != simdjson::SUCCESS || !null) return false;
        out = nullptr;
        return true;
      }
      default:
        return false;
    }
  }

  template <class V>
  bool build_number(V& v, std::string_view token, Json& out) {
    ondemand::number number;
    // Beyond the 64-bit ranges and beyond a double's are errors here; the library reads the first
    // as a float and words the second.
    if (v.get_number().get(number) != simdjson::SUCCESS) return false;
    switch (number.get_number_type()) {
      case ondemand::number_type::floating_point_number: {
        // Read again from the text, as the library reads it (correctly rounded): simdjson's own
        // double is wrong for some long mantissas. Out of range, underflow included, is for the
        // library to decide.
        double x = 0;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), x);
        if (error != std::errc() || end == token.data()) return false;
        out = x;
        return true;
      }
      case ondemand::number_type::unsigned_integer:
        out = number.get_uint64();
        return true;
      case ondemand::number_type::signed_integer: {
        const std::int64_t integer = number.get_int64();
        if (integer < 0) {
          out = integer;
          return true;
        }
        if (integer == 0) {
          // "-0" is the float negative zero.
          if (token.front() == '-') {
            out = -0.0;
            return true;
          }
        }
        out = static_cast<std::uint64_t>(integer);
        return true;
      }
    }
    return false;
  }

  const char* end_;
  std::string* taking_;
  Json::string_t* taker_ = nullptr;
  const char* taken_from_ = nullptr;
};

// The value of `text`, whose buffer holds json_read_ahead bytes beyond it, if the fast road reads
// it; with `taking` (that same text), a large string of the value may take the text's buffer.
std::optional<Json> read_fast(const char* text, std::size_t size, std::size_t capacity,
                              std::string* taking) {
  ondemand::parser parser;
  ondemand::document document;
  if (parser.iterate(text, size, capacity).get(document) != simdjson::SUCCESS) return std::nullopt;
  Json value;
  Builder builder(text + size, taking);
  if (!builder.build(document, value, 0)) return std::nullopt;
  // Past the last token: nothing follows the value.
  if (document.current_location().error() != simdjson::OUT_OF_BOUNDS) return std::nullopt;
  std::move(builder).take_text();
  return value;
}

}  // namespace

std::expected<Json, std::string> parse_json_in_place(std::string&& text) {
  if (text.capacity() - text.size() < json_read_ahead) return parse_json(std::string_view(text));
  if (auto value = read_fast(text.data(), text.size(), text.capacity(), &text))
    return std::move(*value);
  return detail::parse_json_reference(text);
}

std::expected<Json, std::string> parse_json(std::string_view text) {
  // The reader needs its read-ahead bytes after the text: small texts are copied onto the stack.
  constexpr std::size_t on_stack = 4096;
  std::optional<Json> value;
  if (text.size() <= on_stack) {
    char copy[on_stack + json_read_ahead];
    std::memcpy(copy, text.data(), text.size());
    value = read_fast(copy, text.size(), sizeof copy, nullptr);
  } else {
    std::string copy;
    copy.reserve(text.size() + json_read_ahead);
    copy.append(text);
    value = read_fast(copy.data(), copy.size(), copy.capacity(), nullptr);
  }
  if (value) return std::move(*value);
  return detail::parse_json_reference(text);
}

}  // namespace trellis
