#include <gio/gio.h>

#include <filesystem>
#include <system_error>

#include "launch.hpp"
#include "trellis/glib/holders.hpp"
#include "trellis/plugins/opener/opener.hpp"

namespace trellis::plugins::opener {
namespace {

// Asks a running file manager to show the item. False when none owns the name or it refused:
// the caller then falls back to the directory. No file manager is started just for this.
bool show_in_file_manager(const std::string& uri) {
  glib::ErrorSlot bus_error;
  const auto bus = glib::ObjectPtr<GDBusConnection>::adopt(
      g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, bus_error.out()));
  if (!bus) return false;
  const gchar* uris[] = {uri.c_str(), nullptr};
  glib::ErrorSlot call_error;
  const glib::VariantPtr reply(g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, call_error.out()));
  return reply != nullptr;
}

}  // namespace

std::expected<void, Error> Opener::reveal_item_in_dir(const std::string& path) const {
  auto uri = detail::file_uri(path);
  if (!uri) return std::unexpected(std::move(uri.error()));
  std::error_code failed;
  const auto item = std::filesystem::absolute(path, failed);
  if (!failed && !std::filesystem::exists(std::filesystem::symlink_status(item, failed))) {
    failed = std::make_error_code(std::errc::no_such_file_or_directory);
  }
  if (failed) {
    const IoError error(failed);
    return std::unexpected(Error(error.text(), error.debug()));
  }
  if (show_in_file_manager(*uri)) return {};
  auto directory = detail::file_uri(item.parent_path().string());
  if (!directory) return std::unexpected(std::move(directory.error()));
  return detail::launch(*directory, std::nullopt);
}

}  // namespace trellis::plugins::opener
