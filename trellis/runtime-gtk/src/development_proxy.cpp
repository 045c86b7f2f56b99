#include "development_proxy.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "trellis/callback_guard.hpp"

namespace trellis::gtk {
namespace {

constexpr std::size_t read_chunk = 64 * 1024;
// Below the engine's own work on the main loop, which a server that sends as fast as it can would
// otherwise keep waiting, and other pages' requests with it: the loop serves only the most urgent
// of the sources that are ready.
constexpr int io_priority = G_PRIORITY_DEFAULT_IDLE;

// One request on its way to the server, owned by whichever of its steps is pending. It holds its
// own references, so that neither the web view nor the window has to outlive it.
struct Fetch {
  Fetch(SoupSession* session, DevelopmentLimits limits, std::function<void(DevelopmentResult)> done)
      : session(glib::ObjectPtr<SoupSession>::retain(session)),
        cancellable(glib::ObjectPtr<GCancellable>::adopt(g_cancellable_new())),
        limits(limits),
        done(std::move(done)) {}
  Fetch(const Fetch&) = delete;
  Fetch& operator=(const Fetch&) = delete;
  ~Fetch() {
    if (deadline) {
      g_source_destroy(deadline);
      g_source_unref(deadline);
    }
  }

  glib::ObjectPtr<SoupSession> session;
  glib::ObjectPtr<GCancellable> cancellable;
  glib::ObjectPtr<SoupMessage> message;
  glib::ObjectPtr<GInputStream> body;
  DevelopmentLimits limits;
  std::function<void(DevelopmentResult)> done;
  DevelopmentAnswer answer;
  GSource* deadline = nullptr;
  bool past_deadline = false;
};

std::string larger_than_limit(const DevelopmentLimits& limits) {
  return "the answer is larger than " + std::to_string(limits.max_body_mib) + " MiB";
}

std::string past_deadline(const DevelopmentLimits& limits) {
  const auto seconds = limits.deadline.count();
  return "the answer did not arrive whole within " + std::to_string(seconds) +
         (seconds == 1 ? " second" : " seconds");
}

// Whatever is still on its way is dropped: the connection goes with the unread rest of the body.
void finish(std::unique_ptr<Fetch> fetch, DevelopmentResult result) {
  g_cancellable_cancel(fetch->cancellable.get());
  auto done = std::move(fetch->done);
  fetch.reset();
  done(std::move(result));
}

// Why a step failed: the deadline cancels the step that is pending when it passes.
std::string failure_of(const Fetch& fetch, const GError* error) {
  if (fetch.past_deadline) return past_deadline(fetch.limits);
  return error ? error->message : "no answer";
}

// Runs a step of the fetch where GLib calls back; an exception ends the fetch with its text.
template <class Step>
void run_step(std::string_view where, gpointer data, Step step) {
  std::unique_ptr<Fetch> fetch(static_cast<Fetch*>(data));
  guard_callback(
      where, [&] { step(fetch); },
      [&](std::string_view failure) {
        if (fetch) {
          finish(std::move(fetch), std::unexpected(std::string(failure)));
        } else {
          report_callback_failure(where, failure);
        }
      });
}

void read_body(std::unique_ptr<Fetch> fetch);

void on_body_bytes(GObject* source, GAsyncResult* result, gpointer data) {
  run_step("development server body", data, [&](std::unique_ptr<Fetch>& fetch) {
    glib::ErrorSlot error;
    glib::BytesPtr bytes(
        g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, error.out()));
    if (!bytes) {
      std::string failure = failure_of(*fetch, error.get());
      finish(std::move(fetch), std::unexpected(std::move(failure)));
      return;
    }
    gsize size = 0;
    const auto* chunk = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    if (size == 0) {
      DevelopmentAnswer answer = std::move(fetch->answer);
      finish(std::move(fetch), std::move(answer));
      return;
    }
    fetch->answer.body.append(chunk, size);
    if (fetch->answer.body.size() > fetch->limits.max_body_bytes()) {
      std::string failure = larger_than_limit(fetch->limits);
      finish(std::move(fetch), std::unexpected(std::move(failure)));
      return;
    }
    read_body(std::move(fetch));
  });
}

void read_body(std::unique_ptr<Fetch> fetch) {
  const std::size_t room = fetch->limits.max_body_bytes() - fetch->answer.body.size();
  // One byte past the limit tells a body that goes beyond it from one that ends there.
  const std::size_t count = std::min(read_chunk, room + 1);
  Fetch* pending = fetch.release();
  g_input_stream_read_bytes_async(pending->body.get(), count, io_priority,
                                  pending->cancellable.get(), &on_body_bytes, pending);
}

void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
  run_step("development server answer", data, [&](std::unique_ptr<Fetch>& fetch) {
    glib::ErrorSlot error;
    fetch->body = glib::ObjectPtr<GInputStream>::adopt(
        soup_session_send_finish(SOUP_SESSION(source), result, error.out()));
    if (!fetch->body) {
      std::string failure = failure_of(*fetch, error.get());
      finish(std::move(fetch), std::unexpected(std::move(failure)));
      return;
    }
    SoupMessage* message = fetch->message.get();
    SoupMessageHeaders* received = soup_message_get_response_headers(message);
    DevelopmentAnswer& answer = fetch->answer;
    answer.status = soup_message_get_status(message);
    if (const char* phrase = soup_message_get_reason_phrase(message)) answer.reason_phrase = phrase;
    if (const char* type = soup_message_headers_get_one(received, "Content-Type")) {
      answer.content_type = type;
    }
    const char* media_type = soup_message_headers_get_content_type(received, nullptr);
    answer.is_page = media_type && g_ascii_strcasecmp(media_type, "text/html") == 0;
    read_body(std::move(fetch));
  });
}

gboolean on_deadline(gpointer data) {
  auto* fetch = static_cast<Fetch*>(data);
  fetch->past_deadline = true;
  // The pending step ends with a cancellation, and the fetch with it.
  g_cancellable_cancel(fetch->cancellable.get());
  return G_SOURCE_REMOVE;
}

std::string escaped(std::string_view text) {
  glib::StringPtr markup(g_markup_escape_text(text.data(), static_cast<gssize>(text.size())));
  return markup.get();
}

}  // namespace

glib::ObjectPtr<SoupSession> development_session() {
  // The server is on this machine: no proxy. One that stops answering is cut off by the deadline
  // of each answer (development_limits).
  auto direct =
      glib::ObjectPtr<GProxyResolver>::adopt(g_simple_proxy_resolver_new(nullptr, nullptr));
  return glib::ObjectPtr<SoupSession>::adopt(soup_session_new_with_options(
      "proxy-resolver", direct.get(), "max-conns", development_connections, "max-conns-per-host",
      development_connections, nullptr));
}

void fetch_from_development_server(SoupSession* session, std::string address,
                                   DevelopmentLimits limits,
                                   std::function<void(DevelopmentResult)> done) {
  auto fetch = std::make_unique<Fetch>(session, limits, std::move(done));
  fetch->message = glib::ObjectPtr<SoupMessage>::adopt(soup_message_new("GET", address.c_str()));
  if (!fetch->message) {
    finish(std::move(fetch), std::unexpected(std::string("not a valid address")));
    return;
  }
  SoupMessage* message = fetch->message.get();
  // A redirect is answered as it is: followed here, it would put another server's content under
  // the local pages' origin.
  soup_message_set_flags(message, SOUP_MESSAGE_NO_REDIRECT);
  fetch->deadline = g_timeout_source_new_seconds(static_cast<guint>(limits.deadline.count()));
  g_source_set_callback(fetch->deadline, &on_deadline, fetch.get(), nullptr);
  g_source_attach(fetch->deadline, g_main_context_get_thread_default());
  Fetch* pending = fetch.release();
  soup_session_send_async(session, message, io_priority, pending->cancellable.get(), &on_sent,
                          pending);
}

SchemeResponse development_response(DevelopmentResult result, std::string_view address,
                                    const std::optional<std::string>& csp) {
  if (!result) {
    std::string page =
        "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<title>Development server unreachable</title></head><body>"
        "<h1>Development server unreachable</h1><p>This development build takes its pages from "
        "the development server, and <code>" +
        escaped(address) + "</code> could not be loaded: " + escaped(result.error()) +
        "</p></body></html>\n";
    return SchemeResponse{502, "text/html", std::move(page), {}};
  }
  DevelopmentAnswer& answer = *result;
  SchemeResponse response{
      static_cast<int>(answer.status), std::move(answer.content_type), std::move(answer.body), {}};
  if (csp && answer.is_page) response.headers.emplace_back("Content-Security-Policy", *csp);
  return response;
}

void forward_to_development_server(SoupSession* session, WebKitURISchemeRequest* request,
                                   std::string address, std::optional<std::string> csp) {
  auto held = glib::ObjectPtr<WebKitURISchemeRequest>::retain(request);
  fetch_from_development_server(
      session, address, development_limits,
      [held = std::move(held), address, csp = std::move(csp)](DevelopmentResult result) {
        const std::string phrase = result ? result->reason_phrase : std::string();
        finish_scheme_request(held.get(), development_response(std::move(result), address, csp),
                              phrase);
      });
}

}  // namespace trellis::gtk
