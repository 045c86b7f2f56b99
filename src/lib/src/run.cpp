#include "corvane_os_lib/run.hpp"

#include <cstdlib>

namespace corvane_os_lib {

void RunOperation::operator()() const { std::exit(0); }

}  // namespace corvane_os_lib
