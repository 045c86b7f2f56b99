#pragma once

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "scheme_response.hpp"
#include "trellis/glib/holders.hpp"
#include "trellis/invoke_body.hpp"

namespace trellis::gtk {

// How much of one answer of the development server is taken. The answer is read whole before the
// page gets it, so that one that goes beyond either limit still ends in the error page; no more of
// it is read then.
struct DevelopmentLimits {
  std::size_t max_body_mib;       // the body as it arrives, after any content coding is undone
  std::chrono::seconds deadline;  // from the request to the answer's last byte

  std::size_t max_body_bytes() const { return max_body_mib * 1024 * 1024; }
};

// The framework's cap on the bodies it accepts, and time enough for a server that builds a page
// when it is first asked for it.
inline constexpr DevelopmentLimits development_limits{max_invoke_body_mib,
                                                      std::chrono::seconds(60)};

// How many requests go to the development server at once; more wait for one of them to end.
// A page of a development server may well load hundreds of modules, and a request that hangs
// holds its connection until the deadline.
inline constexpr guint development_connections = 16;

// An answer of the development server, read whole.
struct DevelopmentAnswer {
  guint status = 0;
  std::string reason_phrase;
  std::string content_type;  // the header as it came, parameters and all
  bool is_page = false;      // its media type is text/html
  std::string body;
};

// The answer, or why there is none.
using DevelopmentResult = std::expected<DevelopmentAnswer, std::string>;

// The session that requests to the development server go through.
glib::ObjectPtr<SoupSession> development_session();

// Asks the development server for `address` and reads its answer within `limits`, without
// waiting: `done` is called once, from the session's main context (perhaps before this returns,
// for an address that cannot be asked). A redirect is the answer itself, never followed. Main
// thread.
void fetch_from_development_server(SoupSession* session, std::string address,
                                   DevelopmentLimits limits,
                                   std::function<void(DevelopmentResult)> done);

// What the asset scheme answers for `address`: the server's answer, pages (text/html) given `csp`;
// or, when there is none, an error page of our own (502) that names the address and why. The
// answer's reason phrase goes to the request with the response.
SchemeResponse development_response(DevelopmentResult result, std::string_view address,
                                    const std::optional<std::string>& csp);

// Answers a request of the asset scheme with what the development server sends for `address`
// within `development_limits`, without waiting. Main thread.
void forward_to_development_server(SoupSession* session, WebKitURISchemeRequest* request,
                                   std::string address, std::optional<std::string> csp);

}  // namespace trellis::gtk
