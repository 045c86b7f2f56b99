#include "trellis/callback_guard.hpp"

#include <cstdio>
#include <exception>

namespace trellis {

const char* current_exception_text() noexcept {
  try {
    throw;
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

void report_callback_failure(std::string_view where, std::string_view text) noexcept {
  // Piece by piece under the stream's lock: no allocation, and one line among other threads'
  // output.
  std::FILE* out = stderr;
  flockfile(out);
  const auto put = [out](std::string_view piece) {
    fwrite_unlocked(piece.data(), 1, piece.size(), out);
  };
  put("trellis: ");
  put(where);
  put(" failed: ");
  put(text);
  put("\n");
  fflush_unlocked(out);
  funlockfile(out);
}

}  // namespace trellis
