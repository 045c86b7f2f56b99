#include "corvane_os_lib/context_thread.hpp"

#include <pthread.h>

#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "corvane_os_generated/context.hpp"
#include "corvane_os_lib/run.hpp"
#include "trellis/error.hpp"
#include "trellis/fatal.hpp"

namespace corvane_os_lib {
namespace {

// What the thread is handed and hands back.
struct Job {
  ContextBuilder builder;
  trellis::AssetTable assets;
  std::optional<trellis::ApplicationContext> context;
};

// The thread's own report of a failed build, written before the thread ends.
void report_failure(std::string_view what) {
  std::string line =
      "thread `" + std::string(context_thread_name) + "` failed: " + std::string(what);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void* run_job(void* raw) {
  Job& job = *static_cast<Job*>(raw);
  // Named from inside, so that the builder already runs under the name. The name only helps
  // debuggers; failing to set it changes nothing.
  pthread_setname_np(pthread_self(), context_thread_name);
  try {
    auto built = job.builder(job.assets);
    if (built) {
      job.context.emplace(std::move(*built));
    } else {
      // The report of an unexpected error result: the error's diagnostic form.
      report_failure("unexpected error: " + built.error().debug());
    }
  } catch (const std::bad_alloc&) {
    // Exhausted memory is not a failed build: the process ends as for any allocation that fails
    // unhandled, with the runtime's report of the exception and an abort.
    std::terminate();
  } catch (const std::exception& error) {
    report_failure(error.what());
  } catch (...) {
    report_failure("an unknown exception");
  }
  return nullptr;
}

// Releases the attributes whichever way creation goes.
struct ThreadAttributes {
  pthread_attr_t attr;
  ThreadAttributes() { pthread_attr_init(&attr); }
  ~ThreadAttributes() { pthread_attr_destroy(&attr); }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;
};

[[noreturn]] void thread_failure(int code) {
  trellis::exit_with_failure(
      "unable to create thread with 8MiB stack: " +
      trellis::IoError(std::error_code(code, std::system_category())).debug());
}

}  // namespace

trellis::ApplicationContext build_context_on_thread(ContextBuilder builder,
                                                    trellis::AssetTable assets) {
  Job job{std::move(builder), assets, std::nullopt};
  ThreadAttributes attributes;
  if (const int code = pthread_attr_setstacksize(&attributes.attr, context_thread_stack_size)) {
    thread_failure(code);
  }
  pthread_t thread;
  if (const int code = pthread_create(&thread, &attributes.attr, &run_job, &job)) {
    thread_failure(code);
  }
  pthread_join(thread, nullptr);

  // The thread has written its own report; this is the second, separate one.
  if (!job.context)
    trellis::exit_with_failure("the generated application context failed during its creation");
  return std::move(*job.context);
}

trellis::ApplicationContext build_context_on_thread() {
  return build_context_on_thread(&RunOperation::inner, corvane_os_generated::asset_table());
}

}  // namespace corvane_os_lib
