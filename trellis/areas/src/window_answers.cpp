/*
 * Resolves which window a command addresses and shapes window and monitor data into JSON answers.
 * The monitor lookups work over a span of monitors that the caller fetches and keeps alive.
 * monitor_of_window scores each monitor by the area it shares with the window's outer rectangle,
 * monitor_at finds the first monitor that contains a point, and primary_monitor_of finds the one
 * flagged primary. Each answers a pointer into that span or null, and monitor_or_null turns null
 * into JSON null.
 */
#include "window_answers.hpp"

#include <algorithm>

#include "trellis/app_handle.hpp"

namespace trellis::areas {
namespace {

struct Rect {
  double x, y, width, height;
};

// Example: a at (0,0) 100x100 and b at (50,50) 100x100 share 50 x 50 = 2500. Rectangles that only
// touch or lie apart get a zero or negative side and so give 0.
double overlap(const Rect& a, const Rect& b) {
  const double w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const double h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

Rect rect_of(const PhysicalPosition& position, const PhysicalSize& size) {
  return {double(position.x), double(position.y), double(size.width), double(size.height)};
}

}  // namespace

std::expected<Window, CommandError> addressed_window::read(const CommandCall& call) {
  auto label = call.args.optional_string("label");
  if (!label) return std::unexpected(std::move(label.error()));
  // With no label the calling web view's own window is used. A label of the wrong type has already
  // failed above.
  const std::string name = label->value_or(call.webview.window_label);
  auto window = call.webview.app.get_window(name);
  if (!window) return std::unexpected(CommandError("window not found: " + name));
  return std::move(*window);
}

Json position_json(const PhysicalPosition& position) {
  return {{"x", position.x}, {"y", position.y}};
}
Json size_json(const PhysicalSize& size) {
  return {{"width", size.width}, {"height", size.height}};
}

Json monitor_json(const Monitor& monitor) {
  // An unnamed monitor answers "name": null instead of leaving the key out.
  return {{"name", monitor.name ? Json(*monitor.name) : Json()},
          {"position", position_json(monitor.position)},
          {"size", size_json(monitor.size)},
          {"scaleFactor", monitor.scale_factor},
          {"workArea",
           {{"position", position_json(monitor.work_area_position)},
            {"size", size_json(monitor.work_area_size)}}}};
}

Json monitor_or_null(const Monitor* monitor) {
  return monitor ? monitor_json(*monitor) : Json();
}

const Monitor* primary_monitor_of(std::span<const Monitor> monitors) {
  auto primary = std::ranges::find_if(monitors, &Monitor::primary);
  // The first monitor flagged primary wins. The pointer is valid only while the span's storage
  // lives.
  return primary == monitors.end() ? nullptr : &*primary;
}

const Monitor* monitor_of_window(const WindowState& state, std::span<const Monitor> monitors) {
  const Rect window = rect_of(state.outer_position, state.outer_size);
  const Monitor* best = nullptr;
  double best_area = 0;
  for (const Monitor& monitor : monitors) {
    const double area = overlap(window, rect_of(monitor.position, monitor.size));
    // The strict comparison keeps the earlier monitor on a tie and never picks one that shares no
    // area. A window wholly off every monitor therefore falls through to the primary below.
    if (area > best_area) {
      best = &monitor;
      best_area = area;
    }
  }
  if (best) return best;
  if (const Monitor* primary = primary_monitor_of(monitors)) return primary;
  return monitors.empty() ? nullptr : &monitors.front();
}

const Monitor* monitor_at(double x, double y, std::span<const Monitor> monitors) {
  for (const Monitor& monitor : monitors) {
    const Rect r = rect_of(monitor.position, monitor.size);
    // Edges are half-open. With a monitor at x 0 and 1920 wide, x = 1920 lies outside it and
    // belongs to a neighbour that starts there. The first containing monitor in order wins.
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return &monitor;
  }
  return nullptr;
}

}  // namespace trellis::areas
