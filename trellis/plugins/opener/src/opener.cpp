/*
 * Turns paths and URLs into launches through GIO. file_uri makes an absolute file: URI of a path,
 * launch hands a URI to the default application or to a named desktop entry, and the Opener
 * methods chain the two. A failed GIO call becomes an Error carrying the GError's message, plus a
 * debug form that names its domain and code.
 */
#include "trellis/plugins/opener/opener.hpp"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <filesystem>
#include <system_error>

#include "launch.hpp"
#include "trellis/glib/holders.hpp"

namespace trellis::plugins::opener {
namespace detail {
namespace {

// The error of a failed GIO call as the framework's value; `fallback` when it failed without
// saying why.
Error error_value(const glib::ErrorSlot& error, const std::string& fallback) {
  // A call can fail without filling the slot; the caller's fallback text is used then.
  if (!error) return Error(fallback);
  const std::string message = error.get()->message;
  return Error(message, "Gio { domain: " + debug_quoted(g_quark_to_string(error.get()->domain)) +
                            ", code: " + std::to_string(error.get()->code) +
                            ", message: " + debug_quoted(message) + " }");
}

}  // namespace

std::expected<std::string, Error> file_uri(const std::string& path) {
  // An empty path is refused up front with its own message.
  if (path.empty()) return std::unexpected(Error("cannot open an empty path"));
  std::error_code failed;
  // GLib takes only absolute names; a relative one is meant from the working directory.
  const auto absolute = std::filesystem::absolute(path, failed);
  if (failed) {
    const IoError error(failed);
    return std::unexpected(Error(error.text(), error.debug()));
  }
  glib::ErrorSlot error;
  glib::StringPtr uri(g_filename_to_uri(absolute.c_str(), nullptr, error.out()));
  if (!uri) return std::unexpected(error_value(error, "cannot make a URI of " + path));
  return std::string(uri.get());
}

std::expected<void, Error> launch(const std::string& uri, const std::optional<std::string>& with) {
  glib::ErrorSlot error;
  if (!with) {
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, error.out())) {
      return std::unexpected(error_value(error, "no application could open " + uri));
    }
    return {};
  }
  // The id is looked up among the installed desktop entries. A null result comes with no GError,
  // so the message is built here.
  const auto app = glib::ObjectPtr<GDesktopAppInfo>::adopt(g_desktop_app_info_new(with->c_str()));
  if (!app) {
    return std::unexpected(Error("no application has the desktop id " + *with,
                                 "UnknownApplication(" + debug_quoted(*with) + ")"));
  }
  // A one-element GList built on the stack. It borrows the URI's characters and is only read
  // during the launch call.
  GList uris{const_cast<char*>(uri.c_str()), nullptr, nullptr};
  if (!g_app_info_launch_uris(G_APP_INFO(app.get()), &uris, nullptr, error.out())) {
    return std::unexpected(error_value(error, *with + " could not open " + uri));
  }
  return {};
}

}  // namespace detail

std::expected<void, Error> Opener::open_path(const std::string& path,
                                             std::optional<std::string> with) const {
  auto uri = detail::file_uri(path);
  if (!uri) return std::unexpected(std::move(uri.error()));
  return detail::launch(*uri, with);
}

std::expected<void, Error> Opener::open_url(const std::string& url,
                                            std::optional<std::string> with) const {
  // URLs are launched exactly as given; the scope check for the page's requests is made in the
  // command layer.
  return detail::launch(url, with);
}

}  // namespace trellis::plugins::opener
