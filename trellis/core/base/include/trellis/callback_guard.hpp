#pragma once

#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace trellis {

// The what() of the exception being handled, or a fixed text for one that is not a
// std::exception. Only inside a catch block; the text lives as long as the exception.
const char* current_exception_text() noexcept;

// Writes "trellis: WHERE failed: TEXT" as one line to standard error.
void report_callback_failure(std::string_view where, std::string_view text) noexcept;

// Runs `body` where control goes back into C code, which cannot carry a C++ exception: a GLib,
// GIO or WebKit callback, signal handler or main-loop source. An exception from `body` is handed,
// as its text, to `on_failure`, which answers what there is to answer (the call's error) and
// gives the callback's result. Should `on_failure` throw too, that goes to standard error and
// the callback gives a value-initialised result.
template <class Body, class OnFailure>
auto guard_callback(std::string_view where, Body&& body, OnFailure&& on_failure) noexcept
    -> std::invoke_result_t<Body&> {
  try {
    return std::invoke(body);
  } catch (...) {
    try {
      return std::invoke(on_failure, std::string_view(current_exception_text()));
    } catch (...) {
      report_callback_failure(where, current_exception_text());
    }
  }
  if constexpr (!std::is_void_v<std::invoke_result_t<Body&>>) return {};
}

// As above, where there is nothing to answer: the failure goes to standard error and the callback
// gives a value-initialised result.
template <class Body>
auto guard_callback(std::string_view where, Body&& body) noexcept -> std::invoke_result_t<Body&> {
  using Result = std::invoke_result_t<Body&>;
  return guard_callback(where, std::forward<Body>(body), [where](std::string_view text) -> Result {
    report_callback_failure(where, text);
    if constexpr (!std::is_void_v<Result>) return {};
  });
}

}  // namespace trellis
