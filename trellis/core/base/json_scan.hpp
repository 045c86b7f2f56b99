#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trellis::detail {

// Whether a JSON string holds the byte only in another form: '"', '\\' and the control
// characters below 0x20 are escaped.
inline bool is_escaped_in_json(char c) {
  return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}

// The first byte of [p, end) that is_escaped_in_json, or `end`. Sixteen bytes at a time: strings
// of a call's body and answer run to megabytes.
inline const char* find_escaped_in_json(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i last_control = _mm_set1_epi8(0x1f);
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Unsigned: a byte is at most 0x1f where the smaller of the two is the byte itself.
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, last_control), bytes);
    const __m128i found = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)), control);
    if (const int mask = _mm_movemask_epi8(found); mask != 0) return p + __builtin_ctz(mask);
  }
#endif
  for (; p < end; ++p) {
    if (is_escaped_in_json(*p)) return p;
  }
  return end;
}

}  // namespace trellis::detail
