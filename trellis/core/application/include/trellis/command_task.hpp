#pragma once

#include <concepts>
#include <exception>
#include <expected>
#include <functional>
#include <string>
#include <utility>

#include "trellis/argument_reader.hpp"
#include "trellis/async_runtime.hpp"
#include "trellis/command_call.hpp"
#include "trellis/invocation.hpp"

namespace trellis {

// How a command's result becomes the answer's JSON text. Json and OrderedJson are written by the
// JSON library; an answer record provides `to_json_text()` in its own namespace.
inline std::expected<std::string, std::string> to_json_text(const Json& value) {
  return write_json(value);
}
inline std::expected<std::string, std::string> to_json_text(const OrderedJson& value) {
  return write_json(value);
}

namespace detail {

template <class T>
inline constexpr bool is_expected = false;
template <class T, class E>
inline constexpr bool is_expected<std::expected<T, E>> = true;

// A result is a std::expected of an answer and a failure, or an answer of an operation that
// cannot fail. A failure's text is its error_text(), found beside its type.
template <class Result>
InvokeResponse answer_of(const Result& result) {
  if constexpr (is_expected<Result>) {
    if (!result) return InvokeResponse::reject_text(error_text(result.error()));
    return answer_of(*result);
  } else {
    auto text = to_json_text(result);
    if (!text) return InvokeResponse::reject_text("JSON error: " + text.error());
    return InvokeResponse::resolve(std::move(*text));
  }
}

// The answer that `body` (() -> InvokeResponse) gives; an exception that leaves it becomes the
// error answer with the exception's text. Every command of a table, a task's or a core area's, is
// run through here, so that no exception crosses into the bridge.
template <class Body>
InvokeResponse guarded_answer(Body&& body) {
  try {
    return std::invoke(std::forward<Body>(body));
  } catch (const std::exception& error) {
    return InvokeResponse::reject_text(error.what());
  }
}

}  // namespace detail

// Runs one command as a detached task on the application's asynchronous runtime and settles the
// call with its one answer. `body` is (const CommandCall& call) -> InvokeResponse; an exception it
// throws becomes the error answer. `plugin` names the plug-in and must outlive the task (a
// constant).
template <class Body>
void spawn_command_task(std::string_view plugin, Invocation& invocation, Body body) {
  AsyncRuntime& runtime = invocation.webview.app.async_runtime();
  runtime.spawn([plugin, invocation = std::move(invocation), body = std::move(body)]() mutable {
    InvokeResponse answer;
    {
      const CommandArgs args(plugin, invocation.command, invocation.payload);
      answer = detail::guarded_answer([&] { return body(CommandCall{invocation.webview, args}); });
    }
    discard_invoke_body(invocation.payload);
    invocation.acl = {};
    invocation.reply.respond(std::move(answer));
  });
}

}  // namespace trellis
