/*
 * Reports a main-thread-only function called from another thread on standard error, then aborts
 * the process.
 */
#include "trellis/main_thread.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace trellis::detail {

void called_off_main_thread(std::string_view function) {
  const std::string report = "trellis: " + std::string(function) +
                             " runs on the main thread only, and was called on another\n";
  std::fwrite(report.data(), 1, report.size(), stderr);
  // Flushed before abort, which does not flush stdio streams itself.
  std::fflush(stderr);
  std::abort();
}

}  // namespace trellis::detail
