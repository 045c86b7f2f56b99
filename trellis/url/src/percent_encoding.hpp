#pragma once

#include <string>
#include <string_view>

namespace trellis::detail {

// The percent-encode sets of the URL standard, each a superset of the one before it (the
// special-query set branches off the query set).
enum class PercentEncodeSet {
  c0_control,
  fragment,
  query,
  special_query,
  path,
  userinfo,
  component
};

bool in_percent_encode_set(unsigned char byte, PercentEncodeSet set);

// Appends `input`, taken as UTF-8 bytes, with every byte in `set` written as %XX.
void append_percent_encoded(std::string& out, std::string_view input, PercentEncodeSet set);
std::string percent_encode(std::string_view input, PercentEncodeSet set);

// Replaces each %XX with its byte; a '%' without two hex digits stays as it is.
std::string percent_decode(std::string_view input);

}  // namespace trellis::detail
