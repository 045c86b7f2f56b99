#pragma once

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "trellis/glib/holders.hpp"

namespace trellis::gtk {

// The session that requests to the development server go through.
glib::ObjectPtr<SoupSession> development_session();

// Answers a request of the asset scheme with what the development server sends for `address`,
// without waiting for it: the request is finished on the main thread once the server answers, and
// with an error page of our own, naming the address, when it cannot be reached. Pages (text/html)
// are given `csp`. Main thread.
void forward_to_development_server(SoupSession* session, WebKitURISchemeRequest* request,
                                   std::string address, std::optional<std::string> csp);

}  // namespace trellis::gtk
