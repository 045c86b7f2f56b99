// The menu area through the headless runtime's bridge: a sequence of the page's menu commands on
// entities it made, read from the input one line per command. Every call is answered; the menus
// the page installs are shown and their items chosen.
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.hpp"
#include "trellis/areas/areas.hpp"
#include "trellis/headless/headless_app.hpp"

namespace {

using corvane_fuzz::FuzzInput;
using trellis::Json;

// Enough for a chain of submenus deeper than menus may nest.
constexpr std::size_t max_commands = 256;

constexpr std::array<std::string_view, 7> kinds{"Menu",  "Submenu", "MenuItem", "Predefined",
                                                "Check", "Icon",    "Bogus"};
constexpr std::array<std::string_view, 18> predefined{
    "About",     "Separator",  "Services", "Hide",     "HideOthers",  "ShowAll",
    "Quit",      "Undo",       "Redo",     "Cut",      "Copy",        "Paste",
    "SelectAll", "Fullscreen", "Minimize", "Maximize", "CloseWindow", "Bogus"};
// Index 0: no id given.
constexpr std::array<std::string_view, 6> ids{"", "settings", "reload", "a", "b", "1"};
// Index 0: no window given.
constexpr std::array<std::string_view, 3> windows{"", "main", "nosuch"};

trellis::ApplicationContext context_with_main_window() {
  trellis::ApplicationContext context;
  context.config.product_name = "Corvane";
  trellis::WindowSettings main;
  main.url = trellis::WindowUrl::external("https://app.corvane.example/");
  context.config.app.windows.push_back(main);
  return context;
}

class MenuSession {
 public:
  explicit MenuSession(trellis::headless::HeadlessApp& app) : app_(app) {}

  // One line: a command letter, then its arguments. A resource id argument is a digit that picks
  // an entity an answer named ('0' the latest, '1' the one before, ...), or a letter for a value
  // that names none: 'x' an unknown id, 'n' null, 's' a string, 'm' -1, 'b' 2^32.
  void run(FuzzInput line) {
    const char command = line.next();
    switch (command) {
      case 'n':
        return call("new", make_entity(line));
      case 'A':
        return call("append", {{"rid", rid(line)}, {"items", rids(line)}});
      case 'P':
        return call("prepend", {{"rid", rid(line)}, {"items", rids(line)}});
      case 'I': {
        Json args{{"rid", rid(line)}, {"position", line.choice(10)}};
        args["items"] = rids(line);
        return call("insert", std::move(args));
      }
      case 'r':
        return call("remove", {{"rid", rid(line)}, {"item", rid(line)}});
      case 'R':
        return call("remove_at", {{"rid", rid(line)}, {"position", line.choice(10)}});
      case 'i':
        return call("items", {{"rid", rid(line)}});
      case 'g':
        return call("get", {{"rid", rid(line)}, {"id", ids[line.choice(ids.size())]}});
      case 't':
        return call("text", {{"rid", rid(line)}});
      case 'e':
        return call("is_enabled", {{"rid", rid(line)}});
      case 'c':
        return call("is_checked", {{"rid", rid(line)}});
      case 'T':
        return call("set_text", {{"rid", rid(line)}, {"text", line.rest()}});
      case 'E':
        return call("set_enabled", {{"rid", rid(line)}, {"enabled", line.choice(2) == 1}});
      case 'C':
        return call("set_checked", {{"rid", rid(line)}, {"checked", line.choice(2) == 1}});
      case 'k': {
        Json args{{"rid", rid(line)}};
        const std::string_view accelerator = line.rest();
        args["accelerator"] = accelerator.empty() ? Json() : Json(accelerator);
        return call("set_accelerator", std::move(args));
      }
      case 'o':
        return call("set_icon", {{"rid", rid(line)}, {"icon", line.rest()}});
      case 'p': {
        Json args{{"rid", rid(line)}};
        with_window(args, line);
        if (line.choice(2) == 1) {
          args["x"] = static_cast<double>(line.choice(10)) * 10.5;
          args["y"] = -static_cast<double>(line.choice(10));
        }
        return call("popup", std::move(args));
      }
      case 'm':
        return call("set_as_app_menu", {{"rid", rid(line)}});
      case 'w': {
        Json args{{"rid", rid(line)}};
        with_window(args, line);
        return call("set_as_window_menu", std::move(args));
      }
      case 'd':
        return call("create_default", Json::object());
      case 'h': {
        // The user chooses an item: of the application menu, a window's or the last popped up.
        app_.runtime().choose_menu_item(std::string(ids[line.choice(ids.size())]));
        app_.runtime().pump();
        return;
      }
      default:
        return;
    }
  }

 private:
  Json make_entity(FuzzInput& line) {
    const std::string_view kind = kinds[line.choice(kinds.size())];
    Json args{{"kind", kind}};
    if (const std::string_view id = ids[line.choice(ids.size())]; !id.empty()) args["id"] = id;
    const std::size_t flags = line.choice(8);
    if (flags & 1) args["enabled"] = false;
    if (flags & 2) args["checked"] = true;
    if (flags & 4) args["accelerator"] = "CmdOrCtrl+Shift+K";
    if (kind == "Menu" || kind == "Submenu") {
      args["text"] = kind;
      args["items"] = rids(line);
    } else if (kind == "Predefined") {
      args["item"] = predefined[line.choice(predefined.size())];
      if (!line.empty()) args["text"] = line.rest();
    } else {
      args["text"] = line.until('|');
      if (kind == "Icon") args["icon"] = line.rest();
    }
    return args;
  }

  Json rid(FuzzInput& line) {
    const char c = line.next();
    if (c >= '0' && c <= '9') {
      const auto index = static_cast<std::size_t>(c - '0');
      return made_.empty() ? Json(index) : Json(made_[made_.size() - 1 - index % made_.size()]);
    }
    switch (c) {
      case 'n':
        return nullptr;
      case 's':
        return "1";
      case 'm':
        return -1;
      case 'b':
        return std::uint64_t{1} << 32;
      default:
        return 9999;
    }
  }

  Json rids(FuzzInput& line) {
    Json list = Json::array();
    while (!line.empty()) list.push_back(rid(line));
    return list;
  }

  void with_window(Json& args, FuzzInput& line) {
    if (const std::string_view window = windows[line.choice(windows.size())]; !window.empty()) {
      args["window"] = window;
    }
  }

  void call(std::string_view command, const Json& args) {
    // The page's texts reach the bridge as JSON, so as UTF-8: bytes that are not are replaced.
    auto payload = trellis::parse_json(args.dump(-1, ' ', false, Json::error_handler_t::replace));
    if (!payload) std::abort();
    const auto answer = app_.call(
        trellis::headless::Call{"plugin:menu|" + std::string(command), std::move(*payload)});
    auto value = trellis::parse_json(answer.json);
    // Every answer, resolved or rejected, is JSON.
    if (!value) std::abort();
    if (!answer.ok) return;
    // [rid, id] or [rid, kind] names an entity; items answers a list of them.
    auto note = [this](const Json& reference) {
      if (reference.is_array() && !reference.empty() && reference[0].is_number_unsigned()) {
        made_.push_back(reference[0].get<std::uint32_t>());
      }
    };
    note(*value);
    if (command == "items") {
      for (const Json& reference : *value) note(reference);
    }
  }

  trellis::headless::HeadlessApp& app_;
  std::vector<std::uint32_t> made_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  trellis::AppBuilder builder;
  trellis::areas::add_all(builder);
  auto app = trellis::headless::HeadlessApp::start(std::move(builder), context_with_main_window());
  if (!app) std::abort();
  MenuSession session(*app);
  FuzzInput input(data, size);
  for (std::size_t i = 0; i < max_commands && !input.empty(); ++i) {
    const std::string_view line = input.until('\n');
    session.run(FuzzInput(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
  }
  return 0;
}
