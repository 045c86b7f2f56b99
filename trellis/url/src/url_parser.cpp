/*
 * Runs the URL standard's basic URL parser as a state machine over bytes. parse_url trims C0 and
 * space bytes from both ends, removes tabs and newlines, and runs a Parser from scheme_start with
 * an optional base. parse_url_with_override runs a Parser on an existing record from a given
 * state, and several states then end the run early with done. Parser::run feeds one byte, or eof,
 * per pass to step, which writes each component into the UrlRecord as it finishes. A state passes
 * a byte on to the next state by decrementing pointer_, so that the loop's increment revisits it.
 */
#include <array>
#include <utility>

#include "percent_encoding.hpp"
#include "trellis/url/url_record.hpp"
#include "url_host.hpp"

namespace trellis::detail {

namespace {

constexpr int eof = -1;

bool is_ascii_alpha(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ascii_digit(int c) {
  return c >= '0' && c <= '9';
}
char ascii_lower(int c) {
  return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

bool equals_ignore_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only a is lower-cased, so b must already be lower case, as it is in every call here.
    if (ascii_lower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

bool is_single_dot(std::string_view s) {
  // "%2e" counts as a dot even though the path state has encoded the buffer, because '%' is not in
  // the path set and escapes stay as typed.
  return s == "." || equals_ignore_case(s, "%2e");
}

bool is_double_dot(std::string_view s) {
  return s == ".." || equals_ignore_case(s, ".%2e") || equals_ignore_case(s, "%2e.") ||
         equals_ignore_case(s, "%2e%2e");
}

bool is_windows_drive_letter(std::string_view s) {
  // "C:" and "c|" qualify; "1:" does not.
  return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) &&
         (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
  return is_windows_drive_letter(s) && s[1] == ':';
}

bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  char third = s[2];
  // "C:/x" and "C:" start with a drive letter; "C:x" does not.
  return third == '/' || third == '\\' || third == '?' || third == '#';
}

void shorten_path(UrlRecord& url) {
  // A file path holding only "C:" keeps it, so ".." cannot remove the drive.
  if (url.scheme == "file" && url.path.size() == 1 &&
      is_normalized_windows_drive_letter(url.path[0])) {
    return;
  }
  if (!url.path.empty()) url.path.pop_back();
}

// The state machine of the basic URL parser over bytes; every byte at or above 0x80 is part of a
// UTF-8 sequence and is percent-encoded in every set, so working on bytes gives the same result as
// working on code points.
class Parser {
 public:
  Parser(std::string input, UrlRecord& url, const UrlRecord* base, std::optional<UrlState> override)
      : input_(std::move(input)), url_(url), base_(base), override_(override) {
    state_ = override.value_or(UrlState::scheme_start);
  }

  bool run() {
    // Each pass reads the byte at pointer_, or eof past the end.
    for (pointer_ = 0;; ++pointer_) {
      int c = at(pointer_);
      switch (step(c)) {
        case Step::go_on:
          break;
        case Step::done:
          return true;
        case Step::failure:
          return false;
      }
      if (c == eof && pointer_ >= static_cast<long>(input_.size())) return true;
    }
  }

 private:
  enum class Step { go_on, done, failure };

  int at(long i) const {
    // Bytes come back as 0..255, so no byte can equal eof.
    if (i < 0 || i >= static_cast<long>(input_.size())) return eof;
    return static_cast<unsigned char>(input_[static_cast<std::size_t>(i)]);
  }
  std::string_view remaining() const {
    auto next = static_cast<std::size_t>(pointer_ + 1);
    // Empty when the current byte is the last one or past it.
    return next < input_.size() ? std::string_view(input_).substr(next) : std::string_view();
  }
  // A backslash acts as a slash only in special schemes.
  bool special_backslash(int c) const { return url_.is_special() && c == '\\'; }

  Step step(int c);

  std::string input_;
  UrlRecord& url_;
  const UrlRecord* base_;
  std::optional<UrlState> override_;
  UrlState state_;
  // Signed, so it can be set to -1 when the parse restarts from the first byte.
  long pointer_ = 0;
  // Collects the component being read; it is cleared whenever a component is committed.
  std::string buffer_;
  // These three flags track the authority across bytes: a seen '@', an open IPv6 bracket, and the
  // ':' that starts the password.
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
};

Parser::Step Parser::step(int c) {
  switch (state_) {
    case UrlState::scheme_start:
      if (is_ascii_alpha(c)) {
        buffer_ += ascii_lower(c);
        state_ = UrlState::scheme;
      } else if (!override_) {
        state_ = UrlState::no_scheme;
        // Without a leading letter there is no scheme, and the same byte is handled by no_scheme.
        --pointer_;
      } else {
        return Step::failure;
      }
      return Step::go_on;

    case UrlState::scheme:
      if (is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.') {
        buffer_ += ascii_lower(c);
      } else if (c == ':') {
        if (override_) {
          // Under an override, a scheme change that would flip special-ness, set file on a URL
          // with credentials or a port, or replace file on a URL with an empty host leaves the
          // record unchanged and still returns done.
          if (url_.is_special() != is_special_scheme(buffer_)) return Step::done;
          if ((url_.includes_credentials() || url_.port) && buffer_ == "file") return Step::done;
          if (url_.scheme == "file" && url_.host && url_.host->empty()) return Step::done;
        }
        url_.scheme = buffer_;
        if (override_) {
          // Changing "http" to "https" while the port is 443 drops the port, because it is now the
          // default.
          if (url_.port && url_.port == default_port(url_.scheme)) url_.port.reset();
          return Step::done;
        }
        buffer_.clear();
        if (url_.scheme == "file") {
          state_ = UrlState::file;
        } else if (url_.is_special() && base_ && base_->scheme == url_.scheme) {
          state_ = UrlState::special_relative_or_authority;
        } else if (url_.is_special()) {
          state_ = UrlState::special_authority_slashes;
        } else if (remaining().starts_with('/')) {
          state_ = UrlState::path_or_authority;
          ++pointer_;
        } else {
          url_.has_opaque_path = true;
          url_.opaque_path.clear();
          state_ = UrlState::opaque_path;
        }
      } else if (!override_) {
        buffer_.clear();
        state_ = UrlState::no_scheme;
        // No ':' ended the letters, so they were not a scheme. The loop's increment restarts the
        // parse at byte 0 in no_scheme.
        pointer_ = -1;
      } else {
        return Step::failure;
      }
      return Step::go_on;

    case UrlState::no_scheme:
      // A relative input needs a base. Against a base with an opaque path, only an input starting
      // with '#' is accepted.
      if (!base_ || (base_->has_opaque_path && c != '#')) return Step::failure;
      if (base_->has_opaque_path && c == '#') {
        url_.scheme = base_->scheme;
        url_.has_opaque_path = true;
        url_.opaque_path = base_->opaque_path;
        url_.query = base_->query;
        url_.fragment = "";
        state_ = UrlState::fragment;
      } else if (base_->scheme != "file") {
        state_ = UrlState::relative;
        --pointer_;
      } else {
        state_ = UrlState::file;
        --pointer_;
      }
      return Step::go_on;

    case UrlState::special_relative_or_authority:
      if (c == '/' && remaining().starts_with('/')) {
        state_ = UrlState::special_authority_ignore_slashes;
        ++pointer_;
      } else {
        state_ = UrlState::relative;
        --pointer_;
      }
      return Step::go_on;

    case UrlState::path_or_authority:
      if (c == '/') {
        state_ = UrlState::authority;
      } else {
        state_ = UrlState::path;
        --pointer_;
      }
      return Step::go_on;

    case UrlState::relative:
      url_.scheme = base_->scheme;
      if (c == '/' || special_backslash(c)) {
        state_ = UrlState::relative_slash;
      } else {
        url_.username = base_->username;
        url_.password = base_->password;
        url_.host = base_->host;
        url_.port = base_->port;
        url_.path = base_->path;
        url_.query = base_->query;
        if (c == '?') {
          url_.query = "";
          state_ = UrlState::query;
        } else if (c == '#') {
          url_.fragment = "";
          state_ = UrlState::fragment;
        } else if (c != eof) {
          url_.query.reset();
          shorten_path(url_);
          state_ = UrlState::path;
          --pointer_;
        }
      }
      return Step::go_on;

    case UrlState::relative_slash:
      if (url_.is_special() && (c == '/' || c == '\\')) {
        state_ = UrlState::special_authority_ignore_slashes;
      } else if (c == '/') {
        state_ = UrlState::authority;
      } else {
        url_.username = base_->username;
        url_.password = base_->password;
        url_.host = base_->host;
        url_.port = base_->port;
        state_ = UrlState::path;
        --pointer_;
      }
      return Step::go_on;

    case UrlState::special_authority_slashes:
      if (c == '/' && remaining().starts_with('/'))
        ++pointer_;
      else
        --pointer_;
      state_ = UrlState::special_authority_ignore_slashes;
      return Step::go_on;

    case UrlState::special_authority_ignore_slashes:
      if (c != '/' && c != '\\') {
        state_ = UrlState::authority;
        --pointer_;
      }
      return Step::go_on;

    case UrlState::authority:
      if (c == '@') {
        // A later '@' means the earlier one was data. With "a@b@host", the second '@' turns buffer
        // "b" into "%40b", and the username becomes "a%40b".
        if (at_sign_seen_) buffer_.insert(0, "%40");
        at_sign_seen_ = true;
        for (char ch : buffer_) {
          // Only the first ':' splits the username from the password; later ones are encoded into
          // the password as "%3A".
          if (ch == ':' && !password_token_seen_) {
            password_token_seen_ = true;
            continue;
          }
          append_percent_encoded(password_token_seen_ ? url_.password : url_.username,
                                 std::string_view(&ch, 1), PercentEncodeSet::userinfo);
        }
        buffer_.clear();
      } else if (c == eof || c == '/' || c == '?' || c == '#' || special_backslash(c)) {
        // An '@' with nothing after it, as in "user@/", fails.
        if (at_sign_seen_ && buffer_.empty()) return Step::failure;
        // Steps back to the first byte after the last '@', or to the start of the authority, so
        // that host reads the text again. For buffer "host" at '/', this goes back 5 and the
        // increment lands on 'h'.
        pointer_ -= static_cast<long>(buffer_.size()) + 1;
        buffer_.clear();
        state_ = UrlState::host;
      } else {
        buffer_ += static_cast<char>(c);
      }
      return Step::go_on;

    case UrlState::host:
    case UrlState::hostname:
      // A file URL under an override takes file_host's rules.
      if (override_ && url_.scheme == "file") {
        --pointer_;
        state_ = UrlState::file_host;
      } else if (c == ':' && !inside_brackets_) {
        if (buffer_.empty()) return Step::failure;
        // A hostname override cannot set a port, so a ':' fails.
        if (override_ == UrlState::hostname) return Step::failure;
        auto host = parse_host(buffer_, !url_.is_special());
        if (!host) return Step::failure;
        url_.host = std::move(*host);
        buffer_.clear();
        state_ = UrlState::port;
      } else if (c == eof || c == '/' || c == '?' || c == '#' || special_backslash(c)) {
        --pointer_;
        if (url_.is_special() && buffer_.empty()) return Step::failure;
        // Under an override an empty host is refused while credentials or a port are present.
        if (override_ && buffer_.empty() && (url_.includes_credentials() || url_.port)) {
          return Step::failure;
        }
        auto host = parse_host(buffer_, !url_.is_special());
        if (!host) return Step::failure;
        url_.host = std::move(*host);
        buffer_.clear();
        state_ = UrlState::path_start;
        if (override_) return Step::done;
      } else {
        if (c == '[') inside_brackets_ = true;
        if (c == ']') inside_brackets_ = false;
        buffer_ += static_cast<char>(c);
      }
      return Step::go_on;

    case UrlState::port:
      if (is_ascii_digit(c)) {
        buffer_ += static_cast<char>(c);
      } else if (c == eof || c == '/' || c == '?' || c == '#' || special_backslash(c) ||
                 override_) {
        if (!buffer_.empty()) {
          unsigned long port = 0;
          for (char digit : buffer_) {
            port = port * 10 + static_cast<unsigned long>(digit - '0');
            // Checked after each digit, so a long run of digits cannot overflow.
            if (port > 65535) return Step::failure;
          }
          auto value = static_cast<std::uint16_t>(port);
          if (default_port(url_.scheme) == value)
            url_.port.reset();
          else
            url_.port = value;
          buffer_.clear();
        }
        if (override_) return Step::done;
        state_ = UrlState::path_start;
        --pointer_;
      } else {
        return Step::failure;
      }
      return Step::go_on;

    case UrlState::file:
      url_.scheme = "file";
      // A file URL starts with an empty host, which the branches below may replace.
      url_.host = "";
      if (c == '/' || c == '\\') {
        state_ = UrlState::file_slash;
      } else if (base_ && base_->scheme == "file") {
        url_.host = base_->host;
        url_.path = base_->path;
        url_.query = base_->query;
        if (c == '?') {
          url_.query = "";
          state_ = UrlState::query;
        } else if (c == '#') {
          url_.fragment = "";
          state_ = UrlState::fragment;
        } else if (c != eof) {
          url_.query.reset();
          auto rest = std::string_view(input_).substr(static_cast<std::size_t>(pointer_));
          // When the rest of the input starts with a drive letter, the base path is dropped
          // entirely; otherwise only its last segment is.
          if (!starts_with_windows_drive_letter(rest))
            shorten_path(url_);
          else
            url_.path.clear();
          state_ = UrlState::path;
          --pointer_;
        }
      } else {
        state_ = UrlState::path;
        --pointer_;
      }
      return Step::go_on;

    case UrlState::file_slash:
      if (c == '/' || c == '\\') {
        state_ = UrlState::file_host;
      } else {
        if (base_ && base_->scheme == "file") {
          url_.host = base_->host;
          auto rest = pointer_ < static_cast<long>(input_.size())
                          ? std::string_view(input_).substr(static_cast<std::size_t>(pointer_))
                          : std::string_view();
          if (!starts_with_windows_drive_letter(rest) && !base_->path.empty() &&
              is_normalized_windows_drive_letter(base_->path[0])) {
            url_.path.push_back(base_->path[0]);
          }
        }
        state_ = UrlState::path;
        --pointer_;
      }
      return Step::go_on;

    case UrlState::file_host:
      if (c == eof || c == '/' || c == '\\' || c == '?' || c == '#') {
        --pointer_;
        if (!override_ && is_windows_drive_letter(buffer_)) {
          state_ = UrlState::path;
        } else if (buffer_.empty()) {
          url_.host = "";
          if (override_) return Step::done;
          state_ = UrlState::path_start;
        } else {
          auto host = parse_host(buffer_, !url_.is_special());
          if (!host) return Step::failure;
          // A host of "localhost" is stored as the empty host.
          if (*host == "localhost") host->clear();
          url_.host = std::move(*host);
          if (override_) return Step::done;
          buffer_.clear();
          state_ = UrlState::path_start;
        }
      } else {
        buffer_ += static_cast<char>(c);
      }
      return Step::go_on;

    case UrlState::path_start:
      if (url_.is_special()) {
        state_ = UrlState::path;
        // A leading slash or backslash is consumed; any other byte is handled again by path.
        if (c != '/' && c != '\\') --pointer_;
      } else if (!override_ && c == '?') {
        url_.query = "";
        state_ = UrlState::query;
      } else if (!override_ && c == '#') {
        url_.fragment = "";
        state_ = UrlState::fragment;
      } else if (c != eof) {
        state_ = UrlState::path;
        if (c != '/') --pointer_;
      } else if (override_ && !url_.host) {
        // An override with no host, ending at eof here, adds an empty segment.
        url_.path.emplace_back();
      }
      return Step::go_on;

    case UrlState::path:
      // Outside an override, '?' and '#' end the segment; under an override they stay part of it.
      if (c == eof || c == '/' || special_backslash(c) || (!override_ && (c == '?' || c == '#'))) {
        bool slash = c == '/' || special_backslash(c);
        if (is_double_dot(buffer_)) {
          shorten_path(url_);
          // A ".." ending the input still leaves a trailing slash: "/a/b/.." gives segments "a"
          // and "", so the path is "/a/".
          if (!slash) url_.path.emplace_back();
        } else if (is_single_dot(buffer_) && !slash) {
          // "/a/." likewise gives "/a/".
          url_.path.emplace_back();
        } else if (!is_single_dot(buffer_)) {
          if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(buffer_)) {
            // The first segment "C|" of a file URL becomes "C:".
            buffer_[1] = ':';
          }
          url_.path.push_back(buffer_);
        }
        buffer_.clear();
        if (c == '?') {
          url_.query = "";
          state_ = UrlState::query;
        } else if (c == '#') {
          url_.fragment = "";
          state_ = UrlState::fragment;
        }
      } else {
        char ch = static_cast<char>(c);
        // Each byte is encoded as it is added, so the dot checks above see the encoded text.
        append_percent_encoded(buffer_, std::string_view(&ch, 1), PercentEncodeSet::path);
      }
      return Step::go_on;

    case UrlState::opaque_path:
      if (c == '?') {
        url_.query = "";
        state_ = UrlState::query;
      } else if (c == '#') {
        url_.fragment = "";
        state_ = UrlState::fragment;
      } else if (c == ' ') {
        auto rest = remaining();
        // A space is written as "%20" only when '?' or '#' comes right after it; other spaces stay
        // literal.
        url_.opaque_path += rest.starts_with('?') || rest.starts_with('#') ? "%20" : " ";
      } else if (c != eof) {
        char ch = static_cast<char>(c);
        append_percent_encoded(url_.opaque_path, std::string_view(&ch, 1),
                               PercentEncodeSet::c0_control);
      }
      return Step::go_on;

    case UrlState::query:
      // The whole query is encoded when it ends; special schemes also encode '\''. Under an
      // override '#' stays in the buffer and is written as "%23".
      if ((!override_ && c == '#') || c == eof) {
        auto set = url_.is_special() ? PercentEncodeSet::special_query : PercentEncodeSet::query;
        if (!url_.query) url_.query = "";
        append_percent_encoded(*url_.query, buffer_, set);
        buffer_.clear();
        if (c == '#') {
          url_.fragment = "";
          state_ = UrlState::fragment;
        }
      } else {
        buffer_ += static_cast<char>(c);
      }
      return Step::go_on;

    case UrlState::fragment:
      if (c != eof) {
        char ch = static_cast<char>(c);
        // Each byte is encoded with the fragment set as it arrives.
        if (!url_.fragment) url_.fragment = "";
        append_percent_encoded(*url_.fragment, std::string_view(&ch, 1),
                               PercentEncodeSet::fragment);
      }
      return Step::go_on;
  }
  // Reached only for a state outside the enumerators.
  return Step::failure;
}

std::string strip_tab_and_newline(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (char c : input) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

}  // namespace

bool UrlRecord::is_special() const {
  return is_special_scheme(scheme);
}

bool is_special_scheme(std::string_view scheme) {
  return scheme == "ftp" || scheme == "file" || scheme == "http" || scheme == "https" ||
         scheme == "ws" || scheme == "wss";
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "ftp") return 21;
  // "file" and non-special schemes have no default port.
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  return std::nullopt;
}

std::optional<UrlRecord> parse_url(std::string_view input, const UrlRecord* base) {
  // Every byte from 0x00 through 0x20 counts, so leading and trailing spaces and controls are
  // trimmed before parsing.
  auto is_c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!input.empty() && is_c0_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && is_c0_or_space(input.back())) input.remove_suffix(1);
  UrlRecord url;
  Parser parser(strip_tab_and_newline(input), url, base, std::nullopt);
  if (!parser.run()) return std::nullopt;
  return url;
}

bool parse_url_with_override(std::string_view input, UrlRecord& url, UrlState state_override) {
  Parser parser(strip_tab_and_newline(input), url, nullptr, state_override);
  return parser.run();
}

std::string serialize_path(const UrlRecord& url) {
  // An opaque path is returned as stored; an empty segment list gives "".
  if (url.has_opaque_path) return url.opaque_path;
  std::string out;
  for (const auto& segment : url.path) {
    out += '/';
    out += segment;
  }
  return out;
}

}  // namespace trellis::detail
