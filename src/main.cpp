/*
 * Starts the program by handing control to the library's run function.
 */
#include "corvane_os_lib/run.hpp"

namespace corvane_os {

void main() {
  corvane_os_lib::run();
}

}  // namespace corvane_os

int main() {
  corvane_os::main();
}
