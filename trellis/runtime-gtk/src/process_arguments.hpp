#pragma once

#include <string>
#include <vector>

namespace trellis::gtk {

// The process's own command line as the kernel keeps it (/proc/self/cmdline), program name
// first. The program's entry point takes no arguments, yet the application must see the URLs the
// desktop launched it with. Empty when it cannot be read.
std::vector<std::string> process_arguments();

}  // namespace trellis::gtk
