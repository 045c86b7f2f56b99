/*
 * Drives an application on a HeadlessRuntime from a test. build hands the runtime to the
 * application and keeps a raw pointer to it for pumping. Each call goes through send: the access
 * check on its header, then its payload, then dispatch. The answer is set on the main queue, so
 * wait must pump that queue until the future is ready.
 */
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
  // The raw pointer is taken before the unique_ptr is moved into the application, which owns it
  // from then on.
  HeadlessRuntime* raw = runtime.get();
  auto app = std::move(builder).build(std::move(runtime), std::move(context));
  if (!app) return std::unexpected(std::move(app.error()));
  return HeadlessApp(std::move(*app), raw);
}

std::expected<HeadlessApp, Error> HeadlessApp::start(AppBuilder builder,
                                                     ApplicationContext context) {
  auto app = build(std::move(builder), std::move(context));
  if (!app) return app;
  // A failure of the ready step, meaning windows or setup, is returned in place of the
  // application.
  if (auto ready = app->app().ready(); !ready) return std::unexpected(std::move(ready.error()));
  return app;
}

std::future<InvokeResponse> HeadlessApp::send(Call call, const PayloadSource& payload) {
  // The promise is shared because the Responder and the work it posts outlive this call to send.
  auto promise = std::make_shared<std::promise<InvokeResponse>>();
  auto answer = promise->get_future();
  HeadlessRuntime* runtime = runtime_;
  Responder reply([runtime, promise](InvokeResponse response) {
    // set_value runs only when the main queue is pumped, so a future from invoke stays unsettled
    // until wait or pump runs.
    runtime->post_to_main([promise, response = std::move(response)]() mutable {
      promise->set_value(std::move(response));
    });
  });
  // As the GTK runtime does: the header is checked before the body is read.
  auto admitted = admit(app_.handle(), CallHeader{std::move(call.key), std::move(call.window),
                                                  std::move(call.webview), std::move(call.origin)});
  // A refused header is answered at once, and the payload source is never called.
  if (!admitted) {
    reply.respond(InvokeResponse::reject_text(admitted.error()));
    return answer;
  }
  auto body = payload();
  if (!body) {
    reply.respond(InvokeResponse::reject_text(body.error()));
    return answer;
  }
  dispatch(app_.handle(), std::move(*admitted), std::move(*body), std::move(reply));
  return answer;
}

std::future<InvokeResponse> HeadlessApp::invoke(Call call) {
  // The payload is moved out before call is moved into send. The by-reference lambda stays valid
  // because send runs it before returning.
  InvokeBody payload = std::move(call.payload);
  return send(std::move(call),
              [&]() -> std::expected<InvokeBody, std::string> { return std::move(payload); });
}

InvokeResponse HeadlessApp::wait(std::future<InvokeResponse>& answer,
                                 std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // wait polls without blocking and pumps in 5 ms slices. Once the deadline passes, it throws
  // instead of returning.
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
  return call_with_body(
      std::move(call), [body] { return std::string(body); }, content_type);
}

InvokeResponse HeadlessApp::call_with_body(Call call, const BodySource& body,
                                           std::string_view content_type) {
  // The lambda reads the body only after admission. content_type decides whether it is parsed as
  // JSON or kept as raw bytes, and a refused body is answered with its error text.
  auto answer = send(std::move(call), [&] { return read_invoke_body(content_type, body()); });
  return wait(answer);
}

}  // namespace trellis::headless
