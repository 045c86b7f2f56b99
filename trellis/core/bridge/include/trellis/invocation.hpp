#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "trellis/app_handle.hpp"
#include "trellis/json.hpp"
#include "trellis/permissions.hpp"

namespace trellis {

using RawBytes = std::vector<std::uint8_t>;

// What the page sent with a call: a JSON value (normally an object of arguments) or raw bytes.
using InvokeBody = std::variant<Json, RawBytes>;

// The one answer to a call: JSON text that resolves the page's promise (ok) or rejects it.
struct InvokeResponse {
  bool ok = true;
  std::string json;  // compact JSON text

  static InvokeResponse resolve(std::string json_text) { return {true, std::move(json_text)}; }
  static InvokeResponse reject(std::string json_text) { return {false, std::move(json_text)}; }
  // Rejects with a string value, written as JSON.
  static InvokeResponse reject_text(std::string_view message);

  friend bool operator==(const InvokeResponse&, const InvokeResponse&) = default;
};

// One-shot reply channel of a call. Copies share the channel; the first answer settles the call and
// every later one is dropped. The runtime decides on which thread the answer reaches the page.
class Responder {
 public:
  using Sink = std::function<void(InvokeResponse)>;
  explicit Responder(Sink sink);

  // Returns false when the call had already been answered.
  bool respond(InvokeResponse response) const;
  bool answered() const;

 private:
  // A channel dropped without an answer rejects the call, so no page promise waits for ever.
  struct Channel {
    std::atomic<bool> answered{false};
    Sink sink;
    ~Channel();
  };
  std::shared_ptr<Channel> channel_;
};

// The web view that sent a call, and through it the application.
struct WebviewRef {
  AppHandle app;
  std::string window_label;
  std::string label;
};

// The framework's record of one admitted call, as handed to a command handler.
struct Invocation {
  std::string command;  // the bare command name, after "|" for plug-in keys
  InvokeBody payload;
  WebviewRef webview;
  AdmittingEntries acl;  // the allow-list entries that admitted the call
  Responder reply;
};

// A command handler takes the invocation when it handles the command (moving it into a task) and
// returns true; it returns false, leaving the invocation untouched, when the name is not its own.
using CommandHandler = std::function<bool(Invocation& invocation)>;

}  // namespace trellis
