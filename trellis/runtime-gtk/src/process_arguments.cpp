/*
 * Reads /proc/self/cmdline whole and splits it at NUL bytes. A last piece without a closing NUL is
 * still kept, and so are empty arguments: "a\0\0b" gives {"a", "", "b"}. An unreadable file yields
 * nothing.
 */
#include "process_arguments.hpp"

#include <fstream>
#include <iterator>

namespace trellis::gtk {

std::vector<std::string> process_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> arguments;
  // Each argument ends with a NUL byte.
  std::string::size_type start = 0;
  while (start < text.size()) {
    const auto end = text.find('\0', start);
    if (end == std::string::npos) {
      arguments.push_back(text.substr(start));
      break;
    }
    arguments.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

}  // namespace trellis::gtk
