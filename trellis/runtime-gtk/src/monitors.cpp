/*
 * Reports the desktop's monitors and the pointer position in physical pixels. It multiplies GDK
 * 3's logical coordinates by each monitor's integer scale factor.
 */
#include "monitors.hpp"

#include <gtk/gtk.h>

namespace trellis::gtk {
namespace {

// GDK 3 gives monitor geometry in application (logical) pixels.
PhysicalPosition scaled_position(const GdkRectangle& rect, int scale) {
  // For example, at scale 2 a monitor at logical x 1920 with width 1920 reports x 3840 and width
  // 3840.
  return {rect.x * scale, rect.y * scale};
}
PhysicalSize scaled_size(const GdkRectangle& rect, int scale) {
  return {static_cast<std::uint32_t>(rect.width * scale),
          static_cast<std::uint32_t>(rect.height * scale)};
}

}  // namespace

std::vector<Monitor> desktop_monitors() {
  GdkDisplay* display = gdk_display_get_default();
  // No default display gives an empty list.
  if (!display) return {};
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  std::vector<Monitor> monitors;
  for (int i = 0, count = gdk_display_get_n_monitors(display); i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle geometry, work_area;
    gdk_monitor_get_geometry(monitor, &geometry);
    gdk_monitor_get_workarea(monitor, &work_area);
    const int scale = gdk_monitor_get_scale_factor(monitor);
    const char* model = gdk_monitor_get_model(monitor);
    // The scale is reported as a double. The primary flag is true only for the monitor GDK names
    // as primary, so every flag is false if GDK names none.
    monitors.push_back(Monitor{model ? std::optional<std::string>(model) : std::nullopt,
                               scaled_position(geometry, scale), scaled_size(geometry, scale),
                               scaled_position(work_area, scale), scaled_size(work_area, scale),
                               double(scale), monitor == primary});
  }
  return monitors;
}

std::optional<PhysicalPosition> pointer_position() {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return std::nullopt;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  // The pointer is scaled by the factor of the monitor under it, or by 1 when no monitor is found
  // there.
  const int scale = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
  return PhysicalPosition{x * scale, y * scale};
}

}  // namespace trellis::gtk
