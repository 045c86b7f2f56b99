/*
 * Reads and sets the default handler of a scheme's x-scheme-handler content type for the
 * application's desktop entry. Registering makes the entry the default. Unregistering first resets
 * the user's associations for the type; if the entry is still the default through its own declared
 * types, it then removes the type from the entry. The glib holders free every GLib object and
 * error on each return path.
 */
#include "scheme_registration.hpp"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "trellis/glib/holders.hpp"

namespace trellis::plugins::deep_link {
namespace {

std::string content_type(std::string_view scheme) {
  return "x-scheme-handler/" + std::string(scheme);
}

bool is_default(const std::string& desktop_id, const std::string& type) {
  const auto handler =
      glib::ObjectPtr<GAppInfo>::adopt(g_app_info_get_default_for_type(type.c_str(), FALSE));
  if (!handler) return false;
  const char* id = g_app_info_get_id(handler.get());
  // An app info without an id counts as not the application's.
  return id && desktop_id == id;
}

}  // namespace

std::expected<bool, std::string> SchemeRegistration::is_registered(std::string_view scheme) const {
  return is_default(desktop_id_, content_type(scheme));
}

std::expected<void, std::string> SchemeRegistration::register_scheme(
    std::string_view scheme) const {
  const auto entry =
      glib::ObjectPtr<GDesktopAppInfo>::adopt(g_desktop_app_info_new(desktop_id_.c_str()));
  // No installed entry has the id; the test sees this with package not-installed.
  if (!entry) return std::unexpected("the desktop entry `" + desktop_id_ + "` is not installed");
  glib::ErrorSlot error;
  if (!g_app_info_set_as_default_for_type(G_APP_INFO(entry.get()), content_type(scheme).c_str(),
                                          error.out())) {
    // GLib filled the slot on failure, so its message is copied before the slot frees the error at
    // return.
    return std::unexpected(std::string(error.get()->message));
  }
  return {};
}

std::expected<void, std::string> SchemeRegistration::unregister_scheme(
    std::string_view scheme) const {
  const std::string type = content_type(scheme);
  // When the entry is not the default, there is nothing of ours to undo and another application's
  // handling is left alone; a second unregister ends here.
  if (!is_default(desktop_id_, type)) return {};
  // Drops the user's choice for the scheme, which is ours.
  g_app_info_reset_type_associations(type.c_str());
  if (!is_default(desktop_id_, type)) return {};
  // Still the handler through the entry's own MimeType line: the user's list must remove it.
  const auto entry =
      glib::ObjectPtr<GDesktopAppInfo>::adopt(g_desktop_app_info_new(desktop_id_.c_str()));
  if (!entry) return std::unexpected("the desktop entry `" + desktop_id_ + "` is not installed");
  glib::ErrorSlot error;
  if (!g_app_info_remove_supports_type(G_APP_INFO(entry.get()), type.c_str(), error.out())) {
    return std::unexpected(std::string(error.get()->message));
  }
  return {};
}

}  // namespace trellis::plugins::deep_link
