#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trellis::gtk {

struct SchemeResponse {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// Finishes a request of one of the framework's schemes with the response, unless it was finished
// already. The body is handed to the engine as it is, without a copy. The status goes with
// `reason_phrase`, or with the usual phrase for it when that is empty. Main thread.
void finish_scheme_request(WebKitURISchemeRequest* request, SchemeResponse response,
                           std::string_view reason_phrase = {});

}  // namespace trellis::gtk
