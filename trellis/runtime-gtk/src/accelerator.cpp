#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "gtk_runtime.hpp"

namespace trellis::gtk {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::optional<std::string> gtk_accelerator(std::string_view accelerator) {
  std::string modifiers;
  std::string key;
  while (!accelerator.empty()) {
    const auto plus = accelerator.find('+', 1);
    const std::string_view part = accelerator.substr(0, plus);
    accelerator = plus == std::string_view::npos ? std::string_view{} : accelerator.substr(plus + 1);
    if (!key.empty()) return std::nullopt;  // the key comes last
    const std::string name = lower(part);
    if (name == "cmdorctrl" || name == "commandorcontrol" || name == "ctrl" || name == "control" ||
        name == "cmd" || name == "command") {
      modifiers += "<Primary>";
    } else if (name == "shift") {
      modifiers += "<Shift>";
    } else if (name == "alt" || name == "option") {
      modifiers += "<Alt>";
    } else if (name == "super" || name == "meta") {
      modifiers += "<Super>";
    } else if (accelerator.empty()) {
      key = part.size() == 1 ? (part == "," ? "comma" : part == "." ? "period" : lower(part)) : std::string(part);
    } else {
      return std::nullopt;
    }
  }
  if (key.empty()) return std::nullopt;
  return modifiers + key;
}

}  // namespace trellis::gtk
