#pragma once

#include <string>
#include <variant>

#include "trellis/error.hpp"
#include "trellis/json.hpp"

namespace trellis {

// A plug-in package's error type, one variant `Io` wrapping an I/O error of the operating system.
// Each package makes its own distinct type with its own tag: `using Error = PluginError<struct
// Tag>`.
template <class Tag>
class PluginError {
 public:
  struct Io {
    IoError error;
  };
  using Variant = std::variant<Io>;

  static PluginError io(IoError error) { return PluginError(Io{std::move(error)}); }

  const Variant& variant() const { return variant_; }
  // Exactly the wrapped error's text.
  std::string text() const { return std::get<Io>(variant_).error.text(); }
  // "Io(" + the wrapped error's diagnostic form + ")".
  std::string debug() const { return "Io(" + std::get<Io>(variant_).error.debug() + ")"; }
  // Written to JSON as a string of its text.
  Json to_json() const { return text(); }
  Error to_error() const { return Error(text(), debug()); }

 private:
  explicit PluginError(Variant variant) : variant_(std::move(variant)) {}
  Variant variant_;
};

template <class Tag>
std::string error_text(const PluginError<Tag>& error) {
  return error.text();
}

}  // namespace trellis
