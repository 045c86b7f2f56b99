#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "trellis/app_handle.hpp"
#include "trellis/argument_reader.hpp"
#include "trellis/command_task.hpp"
#include "trellis/invocation.hpp"

namespace trellis {

// An argument key as a template argument, so that a command's arguments can be listed in its
// table entry: required_string<"start">.
template <std::size_t N>
struct ArgumentKey {
  char text[N];
  constexpr ArgumentKey(const char (&key)[N]) { std::copy_n(key, N, text); }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

// The argument kinds, each a key and how CommandArgs reads it.
template <ArgumentKey Key>
struct required_string {
  static auto read(const CommandArgs& args) { return args.required_string(Key.view()); }
};
template <ArgumentKey Key>
struct optional_u32 {
  static auto read(const CommandArgs& args) { return args.optional_u32(Key.view()); }
};
template <ArgumentKey Key>
struct optional_f64 {
  static auto read(const CommandArgs& args) { return args.optional_f64(Key.view()); }
};
template <ArgumentKey Key>
struct optional_strings {
  static auto read(const CommandArgs& args) { return args.optional_strings(Key.view()); }
};
template <ArgumentKey Key>
struct optional_string {
  static auto read(const CommandArgs& args) { return args.optional_string(Key.view()); }
};
// `Reader` reads one record: (const Json&) -> std::expected<Record, std::string>.
template <ArgumentKey Key, auto Reader>
struct required_records {
  static auto read(const CommandArgs& args) { return args.required_records(Key.view(), Reader); }
};

// Adapts a command with arguments to a table entry's `run`: reads the arguments in the order
// listed, stops at the first that cannot be read (the later ones are never looked at), then calls
// `Command` with the application handle and the values read.
template <auto Command, class... Arguments>
InvokeResponse with_arguments(const AppHandle& app, const CommandArgs& args) {
  std::tuple<std::optional<typename decltype(Arguments::read(args))::value_type>...> values;
  std::optional<InvalidArgs> failure;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    // && folds left to right and stops at the first false.
    ([&] {
      auto value = Arguments::read(args);
      if (!value) {
        failure = std::move(value.error());
        return false;
      }
      std::get<I>(values).emplace(std::move(*value));
      return true;
    }() &&
     ...);
  }
  (std::index_sequence_for<Arguments...>{});
  if (failure) return InvokeResponse::reject_text(error_text(*failure));
  return std::apply(
      [&](auto&... value) { return detail::answer_of(Command(app, std::move(*value)...)); },
      values);
}

}  // namespace trellis
