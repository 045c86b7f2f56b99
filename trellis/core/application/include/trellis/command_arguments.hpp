#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "trellis/argument_reader.hpp"
#include "trellis/command_call.hpp"
#include "trellis/command_task.hpp"
#include "trellis/events.hpp"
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

// An argument kind is a type with `static read(const CommandCall&)` giving
// std::expected<Value, CommandError>; the command's body receives the Value. The kinds below are
// the framework's; a plug-in or area writes its own in the same form.

// A kind that is one of the reader's reads of `Key`.
template <auto Read, ArgumentKey Key>
struct read_by_key {
  static auto read(const CommandCall& call) { return (call.args.*Read)(Key.view()); }
};

template <ArgumentKey Key>
using required_string = read_by_key<&CommandArgs::required_string, Key>;
template <ArgumentKey Key>
using optional_string = read_by_key<&CommandArgs::optional_string, Key>;
template <ArgumentKey Key>
using required_u32 = read_by_key<&CommandArgs::required_u32, Key>;
template <ArgumentKey Key>
using optional_u32 = read_by_key<&CommandArgs::optional_u32, Key>;
template <ArgumentKey Key>
using required_f64 = read_by_key<&CommandArgs::required_f64, Key>;
template <ArgumentKey Key>
using optional_f64 = read_by_key<&CommandArgs::optional_f64, Key>;
template <ArgumentKey Key>
using required_bool = read_by_key<&CommandArgs::required_bool, Key>;
template <ArgumentKey Key>
using optional_bool = read_by_key<&CommandArgs::optional_bool, Key>;
// Any JSON value; null when absent.
template <ArgumentKey Key>
using optional_value = read_by_key<&CommandArgs::optional_value, Key>;
template <ArgumentKey Key>
using required_values = read_by_key<&CommandArgs::required_values, Key>;
template <ArgumentKey Key>
using required_strings = read_by_key<&CommandArgs::required_strings, Key>;
template <ArgumentKey Key>
using optional_strings = read_by_key<&CommandArgs::optional_strings, Key>;

// `Reader` reads one record: (const Json&) -> std::expected<Record, std::string>.
template <ArgumentKey Key, auto Reader>
struct required_record {
  static auto read(const CommandCall& call) {
    return call.args.required_record(Key.view(), Reader);
  }
};
template <ArgumentKey Key, auto Reader>
struct optional_record {
  static auto read(const CommandCall& call) {
    return call.args.optional_record(Key.view(), Reader);
  }
};
template <ArgumentKey Key, auto Reader>
struct required_records {
  static auto read(const CommandCall& call) {
    return call.args.required_records(Key.view(), Reader);
  }
};

// The web view that made the call: its label, its window's, and the application.
struct calling_webview {
  static std::expected<std::reference_wrapper<const WebviewRef>, CommandError> read(
      const CommandCall& call) {
    return std::cref(call.webview);
  }
};

// A string that must be a valid event name.
template <ArgumentKey Key>
struct event_name {
  static std::expected<std::string, CommandError> read(const CommandCall& call) {
    auto event = call.args.required_string(Key.view());
    if (event && !is_valid_event_name(*event))
      return std::unexpected(call.args.invalid(Key.view(), invalid_event_name_text));
    return event;
  }
};

// The names an argument may hold, each with the value it stands for, and how a refusal lists
// them ("`light` or `dark`").
template <class Value, std::size_t N>
struct VariantNames {
  std::array<std::pair<std::string_view, Value>, N> names;
  std::string_view expected;
};

// A string that, when given (and not null), must be one of `Names` (a VariantNames constant); the
// body receives the value it stands for.
template <ArgumentKey Key, const auto& Names>
struct optional_variant {
  using Value = std::remove_cvref_t<decltype(Names.names[0].second)>;
  static std::expected<std::optional<Value>, CommandError> read(const CommandCall& call) {
    auto name = call.args.optional_string(Key.view());
    if (!name) return std::unexpected(std::move(name.error()));
    if (!*name) return std::nullopt;
    for (const auto& [known, value] : Names.names) {
      if (known == **name) return value;
    }
    return std::unexpected(call.args.unknown_variant(Key.view(), **name, Names.expected));
  }
};

// What deferred<Kind> hands the body: Kind, read when the body asks, from the call it runs in.
template <class Kind>
class Deferred {
 public:
  explicit Deferred(const CommandCall& call) : call_(&call) {}
  auto read() const { return Kind::read(*call_); }

 private:
  const CommandCall* call_;
};

// An argument that only some values of an earlier one call for: listed in its place, read by the
// body, when those values need it, through the Deferred it receives.
template <class Kind>
struct deferred {
  static std::expected<Deferred<Kind>, CommandError> read(const CommandCall& call) {
    return Deferred<Kind>(call);
  }
};

namespace detail {

// Reads the first of the kinds and goes on with the rest, the values read so far in hand; after the
// last, calls the command. The values stay where they were read until the command has run.
template <auto Command, class... Kinds>
struct ReadArguments;

template <auto Command>
struct ReadArguments<Command> {
  template <class... Values>
  static InvokeResponse run(const CommandCall& call, Values&&... values) {
    return answer_of(Command(call.webview.app, std::forward<Values>(values)...));
  }
};

template <auto Command, class Kind, class... Rest>
struct ReadArguments<Command, Kind, Rest...> {
  template <class... Values>
  static InvokeResponse run(const CommandCall& call, Values&&... values) {
    auto value = Kind::read(call);
    if (!value) return InvokeResponse::reject_text(value.error().text);
    return ReadArguments<Command, Rest...>::run(call, std::forward<Values>(values)...,
                                                std::move(*value));
  }
};

}  // namespace detail

// A table entry's `run` for the command `Command`: reads the arguments of the kinds listed, in that
// order, stops at the first that cannot be read (the later ones are never looked at), then calls
// `Command` with the application handle and the values read. A command without arguments lists
// none: with_arguments<&Command>.
template <auto Command, class... Kinds>
InvokeResponse with_arguments(const CommandCall& call) {
  return detail::ReadArguments<Command, Kinds...>::run(call);
}

}  // namespace trellis
