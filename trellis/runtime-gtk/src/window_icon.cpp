#include "window_icon.hpp"

namespace trellis::gtk {

glib::ObjectPtr<GdkPixbuf> pixbuf_of(const WindowIcon& icon) {
  if (icon.width == 0 || icon.height == 0 ||
      icon.rgba.size() < std::size_t{4} * icon.width * icon.height) {
    return {};
  }
  // The pixels are the program's constant data; the copy owns what it shows.
  auto borrowed = glib::ObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_data(
      icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
      static_cast<int>(icon.height), static_cast<int>(icon.width * 4), nullptr, nullptr));
  return glib::ObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_copy(borrowed.get()));
}

}  // namespace trellis::gtk
