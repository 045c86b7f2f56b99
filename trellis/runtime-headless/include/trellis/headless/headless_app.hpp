#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <future>
#include <string>
#include <string_view>

#include "trellis/app.hpp"
#include "trellis/bridge.hpp"
#include "trellis/headless/headless_runtime.hpp"

namespace trellis::headless {

// One call as a test makes it: the key, the payload, who calls and from where.
struct Call {
  std::string key;
  InvokeBody payload = Json::object();
  std::string window = "main";
  std::string webview = "main";
  PageOrigin origin = PageOrigin::local("trellis://localhost/");
};

// A payload read from JSON text as the bridge reads the page's JSON; text that is not JSON is a
// fault of the test and throws.
InvokeBody json_payload(std::string_view text);

// An application on the headless runtime, built and set up, ready for calls from a test.
class HeadlessApp {
 public:
  static std::expected<HeadlessApp, Error> build(AppBuilder builder,
                                                 ApplicationContext context = {});
  // Builds, then runs the loop's first ready event: the configured windows, then the setup step.
  static std::expected<HeadlessApp, Error> start(AppBuilder builder,
                                                 ApplicationContext context = {});

  // Sends the call through the bridge; the future is settled on the (pumped) main thread.
  std::future<InvokeResponse> invoke(Call call);
  // Pumps the main queue until the future is settled or the timeout passes (then throws).
  InvokeResponse wait(std::future<InvokeResponse>& answer,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10));
  InvokeResponse call(Call call, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // The call with its body as the page sends it: the body is read as the bridge reads a call's
  // body, in place of `call.payload`; a body that the reader refuses is answered with the refusal
  // and reaches no handler.
  InvokeResponse call_with_body(Call call, std::string_view body,
                                std::string_view content_type = "application/json");
  // The same with the body taken from the engine as a runtime takes it: `body` is called once the
  // access check admitted the call, and never for a refused one.
  using BodySource = std::function<std::string()>;
  InvokeResponse call_with_body(Call call, const BodySource& body, std::string_view content_type);

  AppHandle handle() const { return app_.handle(); }
  const App& app() const { return app_; }
  HeadlessRuntime& runtime() const { return *runtime_; }

 private:
  using PayloadSource = std::function<std::expected<InvokeBody, std::string>()>;
  // The road of one call: the access check on its header, then its payload, then dispatch.
  std::future<InvokeResponse> send(Call call, const PayloadSource& payload);

  HeadlessApp(App app, HeadlessRuntime* runtime) : app_(std::move(app)), runtime_(runtime) {}
  App app_;
  HeadlessRuntime* runtime_;  // owned by the application
};

}  // namespace trellis::headless
