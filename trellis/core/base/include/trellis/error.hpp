#pragma once

#include <string>
#include <system_error>
#include <utility>

namespace trellis {

// An error of the framework, as a value: the text shown to people and a diagnostic form that
// names the variant (the "debug text" of start-up failure reports).
class Error {
 public:
  Error(std::string text, std::string debug) : text_(std::move(text)), debug_(std::move(debug)) {}
  explicit Error(std::string text) : text_(text), debug_(std::move(text)) {}

  const std::string& text() const { return text_; }
  const std::string& debug() const { return debug_; }

 private:
  std::string text_;
  std::string debug_;
};

// An I/O error of the operating system.
class IoError {
 public:
  explicit IoError(std::error_code code) : code_(code), message_(code.message()) {}
  IoError(std::error_code code, std::string message) : code_(code), message_(std::move(message)) {}

  const std::error_code& code() const { return code_; }
  // The error's text, as the operating system words it.
  const std::string& text() const { return message_; }
  // Diagnostic form: Os { code: 2, message: "No such file or directory" }.
  std::string debug() const;

 private:
  std::error_code code_;
  std::string message_;
};

// Writes text between double quotes, escaped as in JSON (used in diagnostic forms).
std::string debug_quoted(std::string_view text);

}  // namespace trellis
