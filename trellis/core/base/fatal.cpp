/*
 * Writes the report as one flushed line to standard error, then _Exit(101) ends the process at
 * once.
 */
#include "trellis/fatal.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace trellis {

void exit_with_failure(std::string_view report) {
  std::string line(report);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  std::_Exit(101);
}

}  // namespace trellis
