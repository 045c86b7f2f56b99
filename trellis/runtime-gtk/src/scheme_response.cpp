/*
 * Answers a WebKit custom-scheme request at most once. It marks the request object first. It hands
 * the body to a GBytes that owns it, with no copy. It builds a response stream and sets the
 * status, reason phrase, content type and headers, then finishes the request. A second call for
 * the same request finds the mark and returns without effect.
 */
#include "scheme_response.hpp"

#include "trellis/glib/holders.hpp"

namespace trellis::gtk {
namespace {

// Object-data key that marks a request as answered. Only its presence is checked.
constexpr const char* finished_key = "trellis-finished";

// Used only when the caller gives no phrase. Unlisted codes, such as 502, get "Error".
const char* usual_reason_phrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 413:
      return "Content Too Large";
    case 500:
      return "Internal Server Error";
    default:
      return "Error";
  }
}

}  // namespace

void finish_scheme_request(WebKitURISchemeRequest* request, SchemeResponse response,
                           std::string_view reason_phrase) {
  // A fault's answer may come after the request was answered; WebKit must see one finish only.
  if (g_object_get_data(G_OBJECT(request), finished_key)) return;
  g_object_set_data(G_OBJECT(request), finished_key, GINT_TO_POINTER(1));
  // Taken before the body is moved out of the response below.
  const auto size = static_cast<gint64>(response.body.size());
  // The bytes keep the text alive until the engine has read it.
  auto* body = new std::string(std::move(response.body));
  // The free function deletes the string when the last reference to the bytes goes. The memory
  // stream holds its own reference, so the bytes can outlive this scope.
  glib::BytesPtr bytes(g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer text) { delete static_cast<std::string*>(text); },
      body));
  auto stream =
      glib::ObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto answer = glib::ObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), size));
  // Copied into a std::string because a string_view need not end in NUL, and c_str() is passed to
  // WebKit.
  const std::string phrase(reason_phrase.empty() ? usual_reason_phrase(response.status)
                                                 : reason_phrase);
  webkit_uri_scheme_response_set_status(answer.get(), static_cast<guint>(response.status),
                                        phrase.c_str());
  // An empty content type leaves the response's type unset.
  if (!response.content_type.empty()) {
    webkit_uri_scheme_response_set_content_type(answer.get(), response.content_type.c_str());
  }
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers)
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(answer.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

}  // namespace trellis::gtk
