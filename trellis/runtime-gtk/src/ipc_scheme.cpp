/*
 * Serves one web view's ipc scheme requests on the main thread. handle checks the origin, the
 * method, the command key and admission, in that order. It then passes a BodyRead to read_body,
 * which drains the body without waiting where it can and otherwise in async chunks. dispatch_call
 * turns the body into a payload and invokes the endpoint. The body reader and the responder share
 * one PendingCall, and finish_call empties it, so only the first answer reaches the request.
 */
#include "ipc_scheme.hpp"

#include <memory>
#include <optional>

#include "ipc_message.hpp"
#include "scheme_response.hpp"
#include "trellis/call_origin.hpp"
#include "trellis/callback_guard.hpp"
#include "trellis/glib/holders.hpp"
#include "trellis/invoke_body.hpp"

namespace trellis::gtk {
namespace {

// A call waiting for its answer. The request is released on the main thread, where it is finished.
struct PendingCall {
  glib::ObjectPtr<WebKitURISchemeRequest> request;
  std::string origin;
};

void finish_call(PendingCall& call, IpcReply reply) {
  // Moving the request out means a second answer for the same call finds it empty and returns.
  auto request = std::move(call.request);
  if (!request) return;
  SchemeResponse response{reply.status, "application/json", std::move(reply.json), {}};
  response.headers.emplace_back("Access-Control-Allow-Origin", std::move(call.origin));
  finish_scheme_request(request.get(), std::move(response));
}

struct BodyRead {
  std::shared_ptr<PendingCall> call;
  AdmittedCall admitted;
  std::shared_ptr<const IpcEndpoint> endpoint;
  glib::ObjectPtr<GInputStream> stream;
  std::string body;
  std::string media_type;
  // A raw body is read into its payload's own bytes, which the call then holds without a copy.
  bool raw = false;
  RawBytes raw_body;
};

void dispatch_call(std::unique_ptr<BodyRead> read) {
  // A raw body is already its payload; any other body is parsed by payload_of. A parse refusal is
  // sent at once, without invoking.
  auto payload = read->raw ? InvokeBody(std::move(read->raw_body))
                           : payload_of(read->media_type, std::move(read->body));
  if (!payload) {
    finish_call(*read->call, payload.error());
    return;
  }
  MainThread* main_thread = read->endpoint->main_thread;
  // The responder may run on any thread. Off the main thread it posts the finish there, and the
  // posted closure keeps the shared call alive until then.
  Responder reply([call = read->call, main_thread](InvokeResponse response) {
    if (main_thread->on_main_thread()) {
      finish_call(*call, reply_of(std::move(response)));
      return;
    }
    main_thread->post_to_main([call, response = std::move(response)]() mutable {
      finish_call(*call, reply_of(std::move(response)));
    });
  });
  read->endpoint->invoke(std::move(read->admitted), std::move(*payload), std::move(reply));
}

bool append_checked(BodyRead& read, const char* data, std::size_t size) {
  const std::size_t held = read.raw ? read.raw_body.size() : read.body.size();
  // The held bytes plus the new chunk are checked before appending, so the body never grows past
  // max_invoke_body_bytes. On a 413 refusal, false tells the caller to stop, and its BodyRead is
  // then dropped.
  if (held + size > max_invoke_body_bytes) {
    finish_call(*read.call, refusal(413, larger_than_body_limit("IPC request body")));
    return false;
  }
  // Both grow by doubling.
  if (read.raw) {
    read.raw_body.insert(read.raw_body.end(), data, data + size);
  } else {
    read.body.append(data, size);
  }
  return true;
}

void read_body(std::unique_ptr<BodyRead> read);

void on_body_bytes(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes back the BodyRead that read_body released. The call is copied out first because read is
  // moved on inside the guarded body, while the failure handler still needs the call.
  std::unique_ptr<BodyRead> read(static_cast<BodyRead*>(data));
  const std::shared_ptr<PendingCall> call = read->call;
  guard_callback(
      "ipc request body",
      [&] {
        glib::ErrorSlot error;
        glib::BytesPtr bytes(
            g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, error.out()));
        if (!bytes) {
          finish_call(*call, refusal(400, std::string("IPC request body could not be read: ") +
                                              error.get()->message));
          return;
        }
        gsize size = 0;
        const auto* chunk = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
        // An empty chunk marks the end of the stream, so the body is complete.
        if (size == 0) {
          dispatch_call(std::move(read));
          return;
        }
        if (!append_checked(*read, chunk, size)) return;
        read_body(std::move(read));
      },
      [&](std::string_view failure) { finish_call(*call, failed_call(failure)); });
}

// Reads what is there without waiting (the engine hands most bodies over in memory), then waits
// for the rest on the loop.
void read_body(std::unique_ptr<BodyRead> read) {
  if (!read->stream) {
    dispatch_call(std::move(read));
    return;
  }
  constexpr std::size_t chunk = 64 * 1024;
  GInputStream* stream = read->stream.get();
  if (G_IS_POLLABLE_INPUT_STREAM(stream) &&
      g_pollable_input_stream_can_poll(G_POLLABLE_INPUT_STREAM(stream))) {
    char buffer[chunk];
    glib::ErrorSlot error;
    // The loop ends in one of three ways. End of stream dispatches the call. Would-block falls
    // through to async reads for the rest. Any other error refuses the call with 400.
    for (;;) {
      const gssize n = g_pollable_input_stream_read_nonblocking(
          G_POLLABLE_INPUT_STREAM(stream), buffer, sizeof buffer, nullptr, error.out());
      if (n == 0) {
        dispatch_call(std::move(read));
        return;
      }
      if (n > 0) {
        if (!append_checked(*read, buffer, static_cast<std::size_t>(n))) return;
        continue;
      }
      if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) break;
      finish_call(*read->call, refusal(400, std::string("IPC request body could not be read: ") +
                                                error.get()->message));
      return;
    }
  }
  // Ownership of the BodyRead passes to GLib as the callback data until on_body_bytes takes it
  // back. Each async read asks for up to 64 KiB.
  g_input_stream_read_bytes_async(stream, chunk, G_PRIORITY_DEFAULT, nullptr, &on_body_bytes,
                                  read.release());
}

std::optional<std::string> header(SoupMessageHeaders* headers, const char* name) {
  if (!headers) return std::nullopt;
  const char* value = soup_message_headers_get_one(headers, name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

// The endpoint lives in a shared pointer so a BodyRead or a responder can keep it after handle
// returns.
IpcScheme::IpcScheme(IpcEndpoint endpoint)
    : endpoint_(std::make_shared<const IpcEndpoint>(std::move(endpoint))) {}

std::expected<PageOrigin, std::string> CallOriginReader::read(
    std::optional<std::string_view> origin_header, std::string_view webview_uri) {
  // A cache hit needs a present header equal to the cached one and the same web view URI. A
  // request without a header always goes to call_origin.
  if (origin_header && last_ && last_->origin_header == *origin_header &&
      last_->webview_uri == webview_uri) {
    return last_->origin;
  }
  auto origin = call_origin(origin_header, webview_uri);
  // Only an accepted origin is kept; it has a header.
  if (origin) last_ = Last{std::string(*origin_header), std::string(webview_uri), *origin};
  return origin;
}

void IpcScheme::handle(WebKitURISchemeRequest* request, std::string_view webview_uri) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* method_text = webkit_uri_scheme_request_get_http_method(request);
  // A request that reports no method is taken as GET, so once its origin is accepted it is refused
  // with 405.
  const std::string_view method = method_text ? method_text : "GET";
  const auto origin_header = header(headers, "Origin");
  auto origin = origins_.read(origin_header, webview_uri);

  // The call carries the Origin text only when the origin is accepted. That text is echoed in
  // Access-Control-Allow-Origin.
  auto call = std::make_shared<PendingCall>(
      PendingCall{glib::ObjectPtr<WebKitURISchemeRequest>::retain(request),
                  origin ? *origin_header : std::string()});
  if (!origin) {
    // Without an accepted origin the answer names none, so no page can read it.
    auto held = std::move(call->request);
    const IpcReply reply = refusal(403, origin.error());
    finish_scheme_request(held.get(),
                          SchemeResponse{reply.status, "application/json", reply.json, {}});
    return;
  }
  // A CORS preflight gets 204, allowing POST with a Content-Type header, and the page may cache
  // this for 600 seconds. No command key is checked.
  if (method == "OPTIONS") {
    auto held = std::move(call->request);
    finish_scheme_request(held.get(),
                          SchemeResponse{204,
                                         "text/plain",
                                         {},
                                         {{"Access-Control-Allow-Origin", call->origin},
                                          {"Access-Control-Allow-Methods", "POST"},
                                          {"Access-Control-Allow-Headers", "Content-Type"},
                                          {"Access-Control-Max-Age", "600"}}});
    return;
  }
  if (method != "POST") {
    finish_call(*call, refusal(405, "IPC requests must use POST, not " + std::string(method)));
    return;
  }
  // For example, a POST to "/greet" names the command "greet", while a bare "/" is refused with
  // 400.
  auto key = command_key_of(webkit_uri_scheme_request_get_path(request));
  if (!key) {
    finish_call(*call, key.error());
    return;
  }

  // The call is admitted or refused before its body is asked for: WebKitGTK's
  // webkit_uri_scheme_request_get_http_body faults on a body that holds a Blob (it resolves the
  // blob through the web process's platform strategies, which are null in this process), so no
  // refused call may reach it.
  auto admitted = endpoint_->admit(CallHeader{std::move(*key), endpoint_->window_label,
                                              endpoint_->webview_label, std::move(*origin)});
  if (!admitted) {
    // An admission refusal is answered through reply_of like a settled call, with its reason as
    // reject text.
    finish_call(*call, reply_of(InvokeResponse::reject_text(admitted.error())));
    return;
  }

  auto read = std::unique_ptr<BodyRead>(
      new BodyRead{std::move(call), std::move(*admitted), endpoint_, {}, {}, {}, false, {}});
  // The stream reference is adopted. It may be null, and read_body then dispatches without
  // reading.
  read->stream =
      glib::ObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request));
  const char* media_type =
      headers ? soup_message_headers_get_content_type(headers, nullptr) : nullptr;
  // A request with no Content-Type counts as JSON. Only an exact application/octet-stream is read
  // raw, and raw is fixed here before reading begins.
  read->media_type = media_type ? media_type : "application/json";
  read->raw = read->media_type == "application/octet-stream";
  read_body(std::move(read));
}

}  // namespace trellis::gtk
