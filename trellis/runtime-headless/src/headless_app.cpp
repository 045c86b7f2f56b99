#include "trellis/headless/headless_app.hpp"

#include <memory>
#include <stdexcept>

#include "trellis/invoke_body.hpp"

namespace trellis::headless {

InvokeBody json_payload(std::string_view text) {
  auto json = parse_json(text);
  if (!json) throw std::invalid_argument("not JSON: " + json.error());
  return std::move(*json);
}

std::expected<HeadlessApp, Error> HeadlessApp::build(AppBuilder builder,
                                                     ApplicationContext context) {
  auto runtime = std::make_unique<HeadlessRuntime>();
  HeadlessRuntime* raw = runtime.get();
  auto app = std::move(builder).build(std::move(runtime), std::move(context));
  if (!app) return std::unexpected(std::move(app.error()));
  return HeadlessApp(std::move(*app), raw);
}

std::expected<HeadlessApp, Error> HeadlessApp::start(AppBuilder builder,
                                                     ApplicationContext context) {
  auto app = build(std::move(builder), std::move(context));
  if (!app) return app;
  if (auto ready = app->app().ready(); !ready) return std::unexpected(std::move(ready.error()));
  return app;
}

std::future<InvokeResponse> HeadlessApp::invoke(Call call) {
  auto promise = std::make_shared<std::promise<InvokeResponse>>();
  auto answer = promise->get_future();
  HeadlessRuntime* runtime = runtime_;
  Responder reply([runtime, promise](InvokeResponse response) {
    runtime->post_to_main([promise, response = std::move(response)]() mutable {
      promise->set_value(std::move(response));
    });
  });
  dispatch(app_.handle(),
           InvokeRequest{std::move(call.key), std::move(call.window), std::move(call.webview),
                         std::move(call.origin), std::move(call.payload)},
           std::move(reply));
  return answer;
}

InvokeResponse HeadlessApp::wait(std::future<InvokeResponse>& answer,
                                 std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    if (std::chrono::steady_clock::now() >= deadline) {
      throw std::runtime_error("the call was not answered in time");
    }
    runtime_->pump_for(std::chrono::milliseconds(5));
  }
  return answer.get();
}

InvokeResponse HeadlessApp::call(Call call, std::chrono::milliseconds timeout) {
  auto answer = invoke(std::move(call));
  return wait(answer, timeout);
}

InvokeResponse HeadlessApp::call_with_body(Call call, std::string_view body,
                                           std::string_view content_type) {
  auto payload = read_invoke_body(content_type, body);
  if (!payload) return InvokeResponse::reject_text(payload.error());
  call.payload = std::move(*payload);
  return this->call(std::move(call));
}

}  // namespace trellis::headless
