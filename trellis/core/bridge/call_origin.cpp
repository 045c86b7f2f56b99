#include "trellis/call_origin.hpp"

#include "trellis/ascii_case.hpp"
#include "trellis/assets.hpp"
#include "trellis/url/url_record.hpp"

namespace trellis {
namespace {

// The application's own pages are those the asset scheme serves at its one origin; a page of that
// scheme at any other host, or with a port, is remote. The engine writes the Origin header of the
// asset scheme's pages as it stands in the page's URL, so the text is compared as it is.
bool is_local_origin(std::string_view origin) {
  return origin == asset_origin;
}

}  // namespace

std::optional<std::string> origin_of(std::string_view url) {
  // The parser leaves out a special scheme's default port and writes an IPv6 host in brackets.
  const auto record = detail::parse_url(url);
  if (!record || !record->host || record->host->empty()) return std::nullopt;
  // The host of a scheme that is not special (the asset scheme's) keeps its case in the record;
  // an origin's does not.
  std::string origin = record->scheme + "://" + ascii_lower(*record->host);
  if (record->port) origin += ":" + std::to_string(*record->port);
  return origin;
}

std::expected<PageOrigin, std::string> call_origin(std::optional<std::string_view> origin_header,
                                                   std::string_view webview_uri) {
  if (!origin_header || origin_header->empty() || *origin_header == "null") {
    return std::unexpected(std::string("refused: the IPC request carries no origin"));
  }
  const std::string origin(*origin_header);
  const auto page_origin = origin_of(webview_uri);
  std::string url = page_origin && *page_origin == origin ? std::string(webview_uri) : origin;
  if (is_local_origin(origin)) return PageOrigin::local(std::move(url));
  return PageOrigin::remote(std::move(url));
}

}  // namespace trellis
