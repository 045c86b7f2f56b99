#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace trellis {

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

}  // namespace trellis
