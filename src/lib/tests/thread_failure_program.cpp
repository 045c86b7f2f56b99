// Starts the context-building thread with thread creation failing with the error named on the
// command line. Linked with --wrap=pthread_create, so that this file's definition stands in for
// the system's in the context thread's code; the program's code is the shipped one.
#include <pthread.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "corvane_os_generated/context.hpp"
#include "corvane_os_lib/context_thread.hpp"

namespace {
int creation_error = 0;
}  // namespace

extern "C" int __wrap_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) {
  return creation_error;
}

int main(int argc, char** argv) {
  const std::string_view error = argc > 1 ? argv[1] : "";
  if (error == "EAGAIN") {
    creation_error = EAGAIN;
  } else if (error == "EPERM") {
    creation_error = EPERM;
  } else {
    std::fprintf(stderr, "usage: thread_failure_program EAGAIN|EPERM\n");
    return 2;
  }
  corvane_os_lib::build_context_on_thread(
      [](trellis::AssetTable) -> trellis::ApplicationContext {
        std::printf("the builder ran\n");
        return {};
      },
      corvane_os_generated::asset_table());
  std::printf("the thread was created\n");
  return 0;
}
