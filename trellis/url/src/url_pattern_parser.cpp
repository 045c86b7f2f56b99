/*
 * Turns URL pattern text into structures in two independent ways. PatternParser reads the strict
 * token list of one component pattern and emits Parts. Consecutive literal text builds up in a
 * pending buffer, and is encoded and emitted as one fixed part whenever a matcher part or the end
 * token is reached. Names, regexps, asterisks and brace groups become parts with a name, a prefix,
 * a suffix and a modifier. ConstructorStringParser reads the lenient token list of a whole
 * URL-like string with a state machine and cuts it at separators such as ':', '//', '@', '/', '?'
 * and '#' into the fields of a UrlPatternInit, skipping tokens inside braces. The free functions
 * tokenize, run the parsers and supply the escaping and wildcard helpers the parser itself uses.
 */
#include "url_pattern_parser.hpp"

#include <optional>

#include "url_pattern_canonicalize.hpp"
#include "url_pattern_component.hpp"
#include "url_pattern_tokenizer.hpp"

namespace trellis::detail {

namespace {

// A part whose regexp equals this text is stored as a full wildcard, whether it came from '*' or
// from an explicit '(.*)'.
constexpr std::string_view full_wildcard_regexp = ".*";

// Single-pass parser: every step consumes tokens by advancing index_, and run leaves index_ past
// the end token and moves parts_ out.
class PatternParser {
 public:
  PatternParser(std::vector<Token> tokens, const PatternOptions& options,
                const EncodingCallback& encode)
      : tokens_(std::move(tokens)),
        options_(options),
        encode_(encode),
        segment_wildcard_(segment_wildcard_regexp(options)) {}

  Outcome<std::vector<Part>> run();

 private:
  // Reading tokens_[index_] stays in range because the token list always ends with an end token,
  // and only the final check in run consumes it.
  const Token* try_consume(TokenType type) {
    const Token& next = tokens_[index_];
    if (next.type != type) return nullptr;
    ++index_;
    return &next;
  }
  // The modifier is either an other_modifier token ('+' or '?') or an asterisk, so a '*' after a
  // name or group means zero-or-more, not a new wildcard.
  const Token* try_consume_modifier() {
    if (const Token* token = try_consume(TokenType::other_modifier)) return token;
    return try_consume(TokenType::asterisk);
  }
  // An asterisk is taken as a wildcard only when no name came first, so in ':id*' the '*' is left
  // for try_consume_modifier.
  const Token* try_consume_regexp_or_wildcard(const Token* name) {
    const Token* token = try_consume(TokenType::regexp);
    if (!name && !token) token = try_consume(TokenType::asterisk);
    return token;
  }
  // Escaped tokens already hold the character without its backslash, so the text a\:b yields a:b.
  std::string consume_text() {
    std::string result;
    while (true) {
      const Token* token = try_consume(TokenType::character);
      if (!token) token = try_consume(TokenType::escaped_character);
      if (!token) return result;
      result += token->value;
    }
  }

  Outcome<void> flush_pending_fixed_value();
  Outcome<void> add_part(std::string prefix, const Token* name, const Token* regexp_or_wildcard,
                         std::string suffix, const Token* modifier);
  // Fixed parts have empty names and explicit names are never empty, so only group names are
  // compared; numeric names cannot clash with explicit ones because a name never starts with a
  // digit.
  bool is_duplicate_name(std::string_view name) const {
    for (const Part& part : parts_) {
      if (part.name == name) return true;
    }
    return false;
  }

  std::vector<Token> tokens_;
  // Held by reference: the caller's options and callback must outlive the parser, which
  // parse_pattern_string ensures by running it within the same call.
  const PatternOptions& options_;
  const EncodingCallback& encode_;
  // Computed once so add_part can compare regexps against it.
  std::string segment_wildcard_;
  std::vector<Part> parts_;
  // Literal text not yet emitted; buffering it lets 'ab{c}' become the single fixed part 'abc'.
  std::string pending_fixed_value_;
  std::size_t index_ = 0;
  // Names unnamed groups in order: the first gets '0', the next '1'.
  std::size_t next_numeric_name_ = 0;
};

// On an encoding failure the pending text is kept and the error goes to the caller.
Outcome<void> PatternParser::flush_pending_fixed_value() {
  if (pending_fixed_value_.empty()) return {};
  auto encoded = encode_(pending_fixed_value_);
  if (!encoded) return std::unexpected(std::move(encoded.error()));
  pending_fixed_value_.clear();
  // Encoding can leave nothing (a URL drops tabs and newlines). An empty fixed part matches only
  // the empty string, so it changes no match; kept, it would let the wildcards on either side run
  // together when the pattern is written back out.
  if (encoded->empty()) return {};
  parts_.push_back(Part{PartType::fixed_text, std::move(*encoded), PartModifier::none, {}, {}, {}});
  return {};
}

// The modifier token's text maps '?' to optional, '*' to zero_or_more, and anything else (only '+'
// reaches here) to one_or_more.
Outcome<void> PatternParser::add_part(std::string prefix, const Token* name,
                                      const Token* regexp_or_wildcard, std::string suffix,
                                      const Token* modifier_token) {
  PartModifier modifier = PartModifier::none;
  if (modifier_token) {
    if (modifier_token->value == "?")
      modifier = PartModifier::optional;
    else if (modifier_token->value == "*")
      modifier = PartModifier::zero_or_more;
    else
      modifier = PartModifier::one_or_more;
  }
  // A brace group with only text and no modifier, as in '{abc}', is plain text and merges with the
  // text around it.
  if (!name && !regexp_or_wildcard && modifier == PartModifier::none) {
    pending_fixed_value_ += prefix;
    return {};
  }
  // Earlier literal text must be emitted first so parts keep pattern order.
  if (auto flushed = flush_pending_fixed_value(); !flushed) return flushed;
  // A text group with a modifier, such as '{abc}?', becomes a fixed part carrying the modifier;
  // '{}?' and text that encodes to nothing are dropped.
  if (!name && !regexp_or_wildcard) {
    if (prefix.empty()) return {};
    auto encoded = encode_(prefix);
    if (!encoded) return std::unexpected(std::move(encoded.error()));
    if (encoded->empty()) return {};
    parts_.push_back(Part{PartType::fixed_text, std::move(*encoded), modifier, {}, {}, {}});
    return {};
  }

  // A name alone takes the segment wildcard, so with delimiter '/' the name ':id' matches
  // '[^\/]+?'.
  std::string regexp_value;
  if (!regexp_or_wildcard)
    regexp_value = segment_wildcard_;
  else if (regexp_or_wildcard->type == TokenType::asterisk)
    regexp_value = full_wildcard_regexp;
  else
    regexp_value = regexp_or_wildcard->value;

  // A regexp equal to a wildcard is stored by type with an empty value, so '([^\/]+?)' and ':id'
  // give the same kind of part.
  PartType type = PartType::regexp;
  if (regexp_value == segment_wildcard_) {
    type = PartType::segment_wildcard;
    regexp_value.clear();
  } else if (regexp_value == full_wildcard_regexp) {
    type = PartType::full_wildcard;
    regexp_value.clear();
  }

  std::string part_name;
  if (name)
    part_name = name->value;
  else
    part_name = std::to_string(next_numeric_name_++);
  // The whole pattern fails on a repeated name, such as ':a/:a'.
  if (is_duplicate_name(part_name)) return fail("duplicate group name " + part_name);

  // The prefix and suffix are encoded separately and kept in the part, not merged into fixed text.
  auto encoded_prefix = encode_(prefix);
  if (!encoded_prefix) return std::unexpected(std::move(encoded_prefix.error()));
  auto encoded_suffix = encode_(suffix);
  if (!encoded_suffix) return std::unexpected(std::move(encoded_suffix.error()));
  parts_.push_back(Part{type, std::move(regexp_value), modifier, std::move(part_name),
                        std::move(*encoded_prefix), std::move(*encoded_suffix)});
  return {};
}

// Each iteration reads one construct: a name or regexp with an optional one-character prefix, a
// literal character, a brace group, or the end token. Anything else is an error.
Outcome<std::vector<Part>> PatternParser::run() {
  while (index_ < tokens_.size()) {
    const Token* char_token = try_consume(TokenType::character);
    const Token* name_token = try_consume(TokenType::name);
    const Token* regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
    if (name_token || regexp_or_wildcard) {
      std::string prefix = char_token ? char_token->value : std::string();
      // Only a character equal to options_.prefix stays as the part's prefix. With prefix '/',
      // '/:id' keeps '/' on the part, while 'x:id' moves 'x' into the literal text before it.
      if (!prefix.empty() && prefix != options_.prefix) {
        pending_fixed_value_ += prefix;
        prefix.clear();
      }
      // Emits that text, and any text before it, ahead of the new part.
      if (auto flushed = flush_pending_fixed_value(); !flushed) {
        return std::unexpected(std::move(flushed.error()));
      }
      const Token* modifier = try_consume_modifier();
      if (auto added = add_part(std::move(prefix), name_token, regexp_or_wildcard, {}, modifier);
          !added) {
        return std::unexpected(std::move(added.error()));
      }
      continue;
    }
    // A character with no name or regexp after it is literal, and so is an escaped character.
    const Token* fixed = char_token;
    if (!fixed) fixed = try_consume(TokenType::escaped_character);
    if (fixed) {
      pending_fixed_value_ += fixed->value;
      continue;
    }
    // A brace group is text, then an optional name and regexp, then more text, and it must end
    // with '}'.
    if (try_consume(TokenType::open)) {
      std::string prefix = consume_text();
      const Token* name = try_consume(TokenType::name);
      const Token* regexp = try_consume_regexp_or_wildcard(name);
      std::string suffix = consume_text();
      if (!try_consume(TokenType::close)) return fail("unbalanced group: expected '}'");
      const Token* modifier = try_consume_modifier();
      if (auto added = add_part(std::move(prefix), name, regexp, std::move(suffix), modifier);
          !added) {
        return std::unexpected(std::move(added.error()));
      }
      continue;
    }
    if (auto flushed = flush_pending_fixed_value(); !flushed) {
      return std::unexpected(std::move(flushed.error()));
    }
    // Only the end token may stand here, so a modifier after plain text, as in 'a?', or a stray
    // '}' is reported.
    if (!try_consume(TokenType::end)) {
      return fail("unexpected '" + tokens_[index_].value + "' in pattern");
    }
  }
  return std::move(parts_);
}

// Each state names the component being read, except init (no component known yet), authority (user
// info or host not yet known) and done.
enum class ParserState {
  init,
  protocol,
  authority,
  username,
  password,
  hostname,
  port,
  pathname,
  search,
  hash,
  done,
};

// Scans token by token. At a separator it stores the text from component_start_ up to that token
// in the current field, then moves past the separator. When the current state cannot yet tell
// which component it is in, it rewinds to component_start_ and rescans the same tokens under a
// more specific state.
class ConstructorStringParser {
 public:
  ConstructorStringParser(std::string_view input, std::vector<Token> tokens)
      : input_(input), tokens_(std::move(tokens)) {}

  Outcome<UrlPatternInit> run();

 private:
  // Indices past the list clamp to the final end token, whose byte offset is the input's length.
  const Token& safe_token(std::size_t index) const {
    return index < tokens_.size() ? tokens_[index] : tokens_.back();
  }
  // Separators count only as literal text tokens with exactly that value, so text inside a regexp
  // token such as '(a:b)' never acts as one.
  bool is_non_special_pattern_char(std::size_t index, std::string_view value) const {
    const Token& token = safe_token(index);
    if (token.value != value) return false;
    return token.type == TokenType::character || token.type == TokenType::escaped_character ||
           token.type == TokenType::invalid_character;
  }
  bool at_char(std::string_view value) const { return is_non_special_pattern_char(index_, value); }
  // '?' starts the search when it is literal, or when it is a modifier token at the start or after
  // something it cannot modify. In '/foo?x' it starts the search; in '/:id?' it makes the name
  // optional.
  bool is_search_prefix() const {
    if (at_char("?")) return true;
    if (tokens_[index_].value != "?") return false;
    if (index_ == 0) return true;
    TokenType previous = safe_token(index_ - 1).type;
    return !(previous == TokenType::name || previous == TokenType::regexp ||
             previous == TokenType::close || previous == TokenType::asterisk);
  }
  bool next_is_authority_slashes() const {
    return is_non_special_pattern_char(index_ + 1, "/") &&
           is_non_special_pattern_char(index_ + 2, "/");
  }
  // Cuts the span from the input by byte offsets, so escapes and groups keep their original
  // spelling.
  std::string make_component_string() const {
    std::size_t begin = safe_token(component_start_).index;
    std::size_t end = tokens_[index_].index;
    return std::string(input_.substr(begin, end - begin));
  }
  // Hash, and the states that have no field, fall to the default; change_state never stores for
  // init, authority or done.
  std::optional<std::string>& field(ParserState state) {
    switch (state) {
      case ParserState::protocol:
        return result_.protocol;
      case ParserState::username:
        return result_.username;
      case ParserState::password:
        return result_.password;
      case ParserState::hostname:
        return result_.hostname;
      case ParserState::port:
        return result_.port;
      case ParserState::pathname:
        return result_.pathname;
      case ParserState::search:
        return result_.search;
      default:
        return result_.hash;
    }
  }
  // Setting increment_ to 0 stops run from advancing after this step, so the start token is read
  // again under the new state.
  void rewind() {
    index_ = component_start_;
    increment_ = 0;
  }
  void rewind_and_set_state(ParserState state) {
    rewind();
    state_ = state;
  }
  void change_state(ParserState state, std::size_t skip);
  Outcome<void> compute_protocol_matches_special_scheme();

  std::string_view input_;
  std::vector<Token> tokens_;
  UrlPatternInit result_;
  std::size_t component_start_ = 0;
  std::size_t index_ = 0;
  // How far run advances after the current step; change_state and rewind set it to 0 because they
  // place index_ themselves.
  std::size_t increment_ = 1;
  // Tokens inside braces are skipped so separators there do not split components.
  std::size_t group_depth_ = 0;
  // Counts open '[' so the colons of an IPv6 host are not taken as the port separator.
  std::size_t ipv6_bracket_depth_ = 0;
  // Decides whether a missing path defaults to '/' and whether 'scheme:' without slashes still
  // leads into the authority.
  bool protocol_matches_special_scheme_ = false;
  ParserState state_ = ParserState::init;
};

void ConstructorStringParser::change_state(ParserState state, std::size_t skip) {
  using S = ParserState;
  auto in = [](S s, std::initializer_list<S> set) {
    for (S x : set) {
      if (x == s) return true;
    }
    return false;
  };
  // The component just read is stored even when it is empty; init and authority are only
  // searching, and done has nothing to store.
  if (state_ != S::init && state_ != S::authority && state_ != S::done) {
    field(state_) = make_component_string();
  }
  if (state_ != S::init && state != S::done) {
    // For example, 'data:text' goes from protocol straight to path name, so the host name becomes
    // empty.
    if (in(state_, {S::protocol, S::authority, S::username, S::password}) &&
        in(state, {S::port, S::pathname, S::search, S::hash}) && !result_.hostname) {
      result_.hostname = "";
    }
    if (in(state_, {S::protocol, S::authority, S::username, S::password, S::hostname, S::port}) &&
        in(state, {S::search, S::hash}) && !result_.pathname) {
      result_.pathname = protocol_matches_special_scheme_ ? "/" : "";
    }
    if (in(state_, {S::protocol, S::authority, S::username, S::password, S::hostname, S::port,
                    S::pathname}) &&
        state == S::hash && !result_.search) {
      result_.search = "";
    }
  }
  state_ = state;
  index_ += skip;
  // The next component begins after the skipped separator tokens; with skip 0, the separator (such
  // as a path's leading '/') becomes part of it.
  component_start_ = index_;
  increment_ = 0;
}

// Compiles the protocol text read so far as a component pattern; an error here ends the whole
// parse.
Outcome<void> ConstructorStringParser::compute_protocol_matches_special_scheme() {
  auto component = compile_component(make_component_string(), canonicalize_protocol, {});
  if (!component) return std::unexpected(std::move(component.error()));
  protocol_matches_special_scheme_ = protocol_matches_special_scheme(*component);
  return {};
}

// Each branch either changes state, which sets increment_ to 0, or leaves increment_ at 1 to step
// to the next token.
Outcome<UrlPatternInit> ConstructorStringParser::run() {
  using S = ParserState;
  while (index_ < tokens_.size()) {
    increment_ = 1;
    if (tokens_[index_].type == TokenType::end) {
      // No ':' was found, so the string is relative: it is rescanned from the start as a hash, a
      // search or, by default, a path name.
      if (state_ == S::init) {
        rewind();
        if (at_char("#"))
          change_state(S::hash, 1);
        else if (is_search_prefix())
          change_state(S::search, 1);
        else
          change_state(S::pathname, 0);
        index_ += increment_;
        continue;
      }
      // Nothing after the slashes ended the authority, so all of it is rescanned as host name and
      // port.
      if (state_ == S::authority) {
        rewind_and_set_state(S::hostname);
        index_ += increment_;
        continue;
      }
      change_state(S::done, 0);
      break;
    }
    // The open brace is only counted; the close brace falls through to the switch and, not being
    // literal text, matches no separator.
    if (tokens_[index_].type == TokenType::open) {
      ++group_depth_;
      index_ += increment_;
      continue;
    }
    if (group_depth_ > 0) {
      if (tokens_[index_].type == TokenType::close) {
        --group_depth_;
      } else {
        index_ += increment_;
        continue;
      }
    }
    switch (state_) {
      case S::init:
        // The first literal ':' means the string has a protocol, so it is rescanned from the start
        // to end the protocol at that ':'.
        if (at_char(":")) rewind_and_set_state(S::protocol);
        break;
      case S::protocol:
        if (at_char(":")) {
          if (auto computed = compute_protocol_matches_special_scheme(); !computed) {
            return std::unexpected(std::move(computed.error()));
          }
          // After the scheme, '//' leads into the authority and skips ':' and both slashes. A
          // special scheme leads there even without slashes; anything else, as in 'data:', starts
          // the path.
          S next = S::pathname;
          std::size_t skip = 1;
          if (next_is_authority_slashes()) {
            next = S::authority;
            skip = 3;
          } else if (protocol_matches_special_scheme_) {
            next = S::authority;
          }
          change_state(next, skip);
        }
        break;
      case S::authority:
        // An '@' means user info comes first, so the authority is rescanned as user name; a path,
        // search or hash separator seen first means there is no user info.
        if (at_char("@"))
          rewind_and_set_state(S::username);
        else if (at_char("/") || is_search_prefix() || at_char("#"))
          rewind_and_set_state(S::hostname);
        break;
      case S::username:
        if (at_char(":"))
          change_state(S::password, 1);
        else if (at_char("@"))
          change_state(S::hostname, 1);
        break;
      case S::password:
        if (at_char("@")) change_state(S::hostname, 1);
        break;
      case S::hostname:
        // A '/' starts the path with skip 0 so the slash belongs to it; '?' and '#' are skipped.
        if (at_char("["))
          ++ipv6_bracket_depth_;
        else if (at_char("]"))
          --ipv6_bracket_depth_;
        else if (at_char(":") && ipv6_bracket_depth_ == 0)
          change_state(S::port, 1);
        else if (at_char("/"))
          change_state(S::pathname, 0);
        else if (is_search_prefix())
          change_state(S::search, 1);
        else if (at_char("#"))
          change_state(S::hash, 1);
        break;
      case S::port:
        if (at_char("/"))
          change_state(S::pathname, 0);
        else if (is_search_prefix())
          change_state(S::search, 1);
        else if (at_char("#"))
          change_state(S::hash, 1);
        break;
      case S::pathname:
        if (is_search_prefix())
          change_state(S::search, 1);
        else if (at_char("#"))
          change_state(S::hash, 1);
        break;
      case S::search:
        if (at_char("#")) change_state(S::hash, 1);
        break;
      case S::hash:
      case S::done:
        break;
    }
    index_ += increment_;
  }
  // A string that gave a host name but no port gets an empty port.
  if (result_.hostname && !result_.port) result_.port = "";
  return std::move(result_);
}

}  // namespace

// Backslash-escapes the characters that have meaning in pattern syntax, so 'a:b' becomes 'a\:b';
// '/' and '.' pass through unchanged.
std::string escape_pattern_string(std::string_view input) {
  std::string out;
  for (char c : input) {
    switch (c) {
      case '+':
      case '*':
      case '?':
      case ':':
      case '{':
      case '}':
      case '(':
      case ')':
      case '\\':
        out += '\\';
        break;
      default:
        break;
    }
    out += c;
  }
  return out;
}

// Backslash-escapes regexp metacharacters and '/', so a delimiter '.' becomes '\.'.
std::string escape_regexp_string(std::string_view input) {
  std::string out;
  for (char c : input) {
    switch (c) {
      case '.':
      case '+':
      case '*':
      case '?':
      case '^':
      case '$':
      case '{':
      case '}':
      case '(':
      case ')':
      case '[':
      case ']':
      case '|':
      case '/':
      case '\\':
        out += '\\';
        break;
      default:
        break;
    }
    out += c;
  }
  return out;
}

std::string segment_wildcard_regexp(const PatternOptions& options) {
  // A lazy match of one or more characters other than the delimiter: '/' gives '[^\/]+?', and an
  // empty delimiter gives '[^]+?', which matches any character.
  return "[^" + escape_regexp_string(options.delimiter) + "]+?";
}

// Reverses the mapping in add_part; the final return is reached only for a value outside the
// enumerators.
std::string_view modifier_string(PartModifier modifier) {
  switch (modifier) {
    case PartModifier::zero_or_more:
      return "*";
    case PartModifier::optional:
      return "?";
    case PartModifier::one_or_more:
      return "+";
    case PartModifier::none:
      return "";
  }
  return "";
}

Outcome<std::vector<Part>> parse_pattern_string(std::string_view input,
                                                const PatternOptions& options,
                                                const EncodingCallback& encode) {
  // Strict tokenizing turns any malformed piece of a component pattern into an error.
  auto tokens = tokenize(input, TokenizePolicy::strict);
  if (!tokens) return std::unexpected(std::move(tokens.error()));
  return PatternParser(std::move(*tokens), options, encode).run();
}

Outcome<UrlPatternInit> parse_constructor_string(std::string_view input) {
  // Lenient tokenizing turns malformed pieces into invalid-character tokens so the splitter can
  // still find the separators around them.
  auto tokens = tokenize(input, TokenizePolicy::lenient);
  if (!tokens) return std::unexpected(std::move(tokens.error()));
  return ConstructorStringParser(input, std::move(*tokens)).run();
}

}  // namespace trellis::detail
