#include "development_proxy.hpp"

#include <memory>
#include <string_view>
#include <utility>

#include "scheme_response.hpp"
#include "trellis/glib/holders.hpp"

namespace trellis::gtk {
namespace {

// One request on its way to the server; each holds its own references, so that neither the web
// view nor the window has to outlive it.
struct Forwarding {
  glib::ObjectPtr<SoupSession> session;
  glib::ObjectPtr<WebKitURISchemeRequest> request;
  glib::ObjectPtr<SoupMessage> message;
  std::string address;
  std::optional<std::string> csp;
};

std::string escaped(std::string_view text) {
  glib::StringPtr markup(g_markup_escape_text(text.data(), static_cast<gssize>(text.size())));
  return markup.get();
}

void answer_unreachable(const Forwarding& forwarding, std::string_view reason) {
  const std::string address = escaped(forwarding.address);
  std::string page =
      "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<title>Development server unreachable</title></head><body>"
      "<h1>Development server unreachable</h1><p>This development build takes its pages from the "
      "development server, and <code>" +
      address + "</code> could not be loaded: " + escaped(reason) + "</p></body></html>\n";
  finish_scheme_request(forwarding.request.get(),
                        SchemeResponse{502, "text/html", std::move(page), {}});
}

void on_answer(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Forwarding> forwarding(static_cast<Forwarding*>(data));
  GError* failure = nullptr;
  auto body = glib::ObjectPtr<GInputStream>::adopt(
      soup_session_send_finish(SOUP_SESSION(source), result, &failure));
  const glib::ErrorPtr error(failure);
  if (!body) {
    answer_unreachable(*forwarding, error ? error->message : "no answer");
    return;
  }
  SoupMessage* message = forwarding->message.get();
  SoupMessageHeaders* received = soup_message_get_response_headers(message);
  // The length is left open: the session may have decoded a compressed body.
  auto response = glib::ObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(body.get(), -1));
  webkit_uri_scheme_response_set_status(response.get(), soup_message_get_status(message),
                                        soup_message_get_reason_phrase(message));
  if (const char* type = soup_message_headers_get_one(received, "Content-Type")) {
    webkit_uri_scheme_response_set_content_type(response.get(), type);
  }
  const char* media_type = soup_message_headers_get_content_type(received, nullptr);
  if (forwarding->csp && media_type && g_ascii_strcasecmp(media_type, "text/html") == 0) {
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Security-Policy", forwarding->csp->c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  }
  webkit_uri_scheme_request_finish_with_response(forwarding->request.get(), response.get());
}

}  // namespace

glib::ObjectPtr<SoupSession> development_session() {
  // The server is on this machine: no proxy. A server that stops answering ends in the error
  // page rather than a page that loads for ever.
  auto direct =
      glib::ObjectPtr<GProxyResolver>::adopt(g_simple_proxy_resolver_new(nullptr, nullptr));
  return glib::ObjectPtr<SoupSession>::adopt(
      soup_session_new_with_options("proxy-resolver", direct.get(), "timeout", 60u, nullptr));
}

void forward_to_development_server(SoupSession* session, WebKitURISchemeRequest* request,
                                   std::string address, std::optional<std::string> csp) {
  auto forwarding = std::make_unique<Forwarding>(
      Forwarding{glib::ObjectPtr<SoupSession>::retain(session),
                 glib::ObjectPtr<WebKitURISchemeRequest>::retain(request),
                 {},
                 std::move(address),
                 std::move(csp)});
  forwarding->message =
      glib::ObjectPtr<SoupMessage>::adopt(soup_message_new("GET", forwarding->address.c_str()));
  if (!forwarding->message) {
    answer_unreachable(*forwarding, "not a valid address");
    return;
  }
  SoupMessage* message = forwarding->message.get();
  // A redirect is answered as it is: followed here, it would put another server's content under
  // the local pages' origin.
  soup_message_set_flags(message, SOUP_MESSAGE_NO_REDIRECT);
  soup_session_send_async(session, message, G_PRIORITY_DEFAULT, nullptr, &on_answer,
                          forwarding.release());
}

}  // namespace trellis::gtk
