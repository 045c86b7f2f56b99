#include "accelerator.hpp"

#include <gdk/gdk.h>

#include <algorithm>
#include <array>
#include <utility>
#include <variant>

namespace trellis::gtk {
namespace {

// GTK's names (keysym names) for the keys that have no character of their own.
constexpr auto named_keys = std::to_array<std::pair<NamedKey, const char*>>({
    {NamedKey::enter, "Return"},
    {NamedKey::tab, "Tab"},
    {NamedKey::backspace, "BackSpace"},
    {NamedKey::delete_key, "Delete"},
    {NamedKey::escape, "Escape"},
    {NamedKey::insert, "Insert"},
    {NamedKey::up, "Up"},
    {NamedKey::down, "Down"},
    {NamedKey::left, "Left"},
    {NamedKey::right, "Right"},
    {NamedKey::home, "Home"},
    {NamedKey::end, "End"},
    {NamedKey::page_up, "Page_Up"},
    {NamedKey::page_down, "Page_Down"},
});

std::string key_name(const AcceleratorKey& key) {
  if (const char* character = std::get_if<char>(&key)) {
    // A printable character is a keysym of its own, which GDK names: "comma", "plus", "r", ...
    const char* name =
        gdk_keyval_name(gdk_unicode_to_keyval(static_cast<unsigned char>(*character)));
    return name ? name : "";
  }
  if (const FunctionKey* function = std::get_if<FunctionKey>(&key)) {
    return "F" + std::to_string(function->number);
  }
  const auto named = std::ranges::find(named_keys, std::get<NamedKey>(key),
                                       &std::pair<NamedKey, const char*>::first);
  return named == named_keys.end() ? "" : named->second;
}

}  // namespace

std::string gtk_accelerator(const Accelerator& accelerator) {
  std::string text;
  // The primary modifier is Control on the desktops this runtime serves (X11, Wayland). Written
  // out rather than as <Primary>, the text reads the same before a display is open.
  if (accelerator.primary) text += "<Control>";
  if (accelerator.shift) text += "<Shift>";
  if (accelerator.alt) text += "<Alt>";
  if (accelerator.super) text += "<Super>";
  return text + key_name(accelerator.key);
}

}  // namespace trellis::gtk
