/*
 * Reads the project's JSON files into the generator's model. read_data loads a file, parses it and
 * replaces each ${name} in its string values from the settings. read_manifest, read_grant and
 * read_application then turn the parsed data into Manifest, Grant and Application values. The
 * sections checked with only_keys reject unknown members, and members of the wrong type are
 * rejected too; problems come back as error strings prefixed with the source name. Window entries
 * become lists of member assignments whose right-hand sides are already C++ literal text.
 */
#include "inputs.hpp"

#include <fstream>
#include <sstream>

#include "cpp_text.hpp"
#include "text_checks.hpp"

namespace trellis::codegen {
namespace {

// Copies text, replacing each ${name} with that setting's value. The scan resumes after the
// closing brace, so inserted values are never rescanned: "v${major}.x" with major = "2" gives
// "v2.x". There is no escape for a literal ${, and an unknown name fails the whole string.
Result<std::string> substitute(const std::string& text, const Settings& settings) {
  std::string out;
  std::size_t at = 0;
  for (;;) {
    const auto open = text.find("${", at);
    if (open == std::string::npos) break;
    // The first brace after the opening ends the name, so a name cannot contain a closing brace.
    const auto close = text.find('}', open);
    if (close == std::string::npos) return std::unexpected("unterminated ${ in " + text);
    const auto name = text.substr(open + 2, close - open - 2);
    const auto value = settings.find(name);
    if (value == settings.end()) return std::unexpected("unknown setting ${" + name + "}");
    out += text.substr(at, open - at);
    out += value->second;
    at = close + 1;
  }
  return out + text.substr(at);
}

// Rewrites string values in place, recursing through arrays and object members. Object keys,
// numbers, booleans and nulls stay as they are. It stops at the first failing string, and strings
// before it are already replaced.
Result<void> substitute_all(Json& value, const Settings& settings) {
  if (value.is_string()) {
    auto text = substitute(value.get<std::string>(), settings);
    if (!text) return std::unexpected(text.error());
    value = *text;
  } else if (value.is_structured()) {
    for (auto& item : value) {
      if (auto result = substitute_all(item, settings); !result) return result;
    }
  }
  return {};
}

// Makes permission identifiers from command names, e.g. "read_file" becomes "read-file".
std::string dashed(std::string name) {
  for (char& c : name) {
    if (c == '_') c = '-';
  }
  return name;
}

// Reads an optional member of the expected JSON type; a member of another type is an error.
template <class T>
Result<std::optional<T>> member(const Json& object, const char* key, const std::string& source) {
  // An absent member is not an error and gives an empty optional. A present one that get<T> cannot
  // convert throws and is reported, such as null where a string is expected or a number inside a
  // list of strings.
  const auto it = object.find(key);
  if (it == object.end()) return std::optional<T>{};
  try {
    return std::optional<T>(it->template get<T>());
  } catch (const Json::exception&) {
    return std::unexpected(source + ": member " + key + " has the wrong type");
  }
}

// Like member, but absence is an error too; a wrong type reports its own message first.
template <class T>
Result<T> required(const Json& object, const char* key, const std::string& source) {
  auto value = member<T>(object, key, source);
  if (!value) return std::unexpected(value.error());
  if (!*value) return std::unexpected(source + ": member " + key + " is missing");
  return std::move(**value);
}

// Fails on a non-object and on the first member whose name is not in keys; an empty object passes.
// Only names are checked here, not types.
Result<void> only_keys(const Json& object, std::initializer_list<const char*> keys,
                       const std::string& source) {
  if (!object.is_object()) return std::unexpected(source + ": expected an object");
  for (const auto& [key, value] : object.items()) {
    bool known = false;
    for (const char* allowed : keys) known = known || key == allowed;
    if (!known) return std::unexpected(source + ": unknown member " + key);
  }
  return {};
}

// Window settings keys that the generator knows, in the order the framework reads them.
enum class FieldKind { text, optional_text, flag, optional_flag, number, optional_number, theme };
// key is the JSON member name, member is the WindowSettings member that the generated code
// assigns, and kind decides how field_expression checks and writes the value.
struct KnownField {
  const char* key;
  const char* member;
  FieldKind kind;
};
// read_window emits assignments in this table's order, not the JSON's, so reordering entries
// reorders the generated code. A key not listed here is rejected as unsupported.
constexpr KnownField window_fields[] = {
    {"create", "create", FieldKind::flag},
    {"userAgent", "user_agent", FieldKind::optional_text},
    {"dragDropEnabled", "drag_drop_enabled", FieldKind::flag},
    {"center", "center", FieldKind::flag},
    {"x", "x", FieldKind::optional_number},
    {"y", "y", FieldKind::optional_number},
    {"width", "width", FieldKind::number},
    {"height", "height", FieldKind::number},
    {"minWidth", "min_width", FieldKind::optional_number},
    {"minHeight", "min_height", FieldKind::optional_number},
    {"maxWidth", "max_width", FieldKind::optional_number},
    {"maxHeight", "max_height", FieldKind::optional_number},
    {"resizable", "resizable", FieldKind::flag},
    {"maximizable", "maximizable", FieldKind::flag},
    {"minimizable", "minimizable", FieldKind::flag},
    {"closable", "closable", FieldKind::flag},
    {"fullscreen", "fullscreen", FieldKind::flag},
    {"focus", "focus", FieldKind::flag},
    {"focusable", "focusable", FieldKind::flag},
    {"transparent", "transparent", FieldKind::flag},
    {"maximized", "maximized", FieldKind::flag},
    {"visible", "visible", FieldKind::flag},
    {"decorations", "decorations", FieldKind::flag},
    {"alwaysOnBottom", "always_on_bottom", FieldKind::flag},
    {"alwaysOnTop", "always_on_top", FieldKind::flag},
    {"visibleOnAllWorkspaces", "visible_on_all_workspaces", FieldKind::flag},
    {"contentProtected", "content_protected", FieldKind::flag},
    {"skipTaskbar", "skip_taskbar", FieldKind::flag},
    {"windowClassname", "window_classname", FieldKind::optional_text},
    {"theme", "theme", FieldKind::theme},
    {"hiddenTitle", "hidden_title", FieldKind::flag},
    {"acceptFirstMouse", "accept_first_mouse", FieldKind::flag},
    {"tabbingIdentifier", "tabbing_identifier", FieldKind::optional_text},
    {"additionalBrowserArgs", "additional_browser_args", FieldKind::optional_text},
    {"shadow", "shadow", FieldKind::flag},
    {"incognito", "incognito", FieldKind::flag},
    {"parent", "parent", FieldKind::optional_text},
    {"proxyUrl", "proxy_url", FieldKind::optional_text},
    {"zoomHotkeysEnabled", "zoom_hotkeys_enabled", FieldKind::flag},
    {"browserExtensionsEnabled", "browser_extensions_enabled", FieldKind::flag},
    {"useHttpsScheme", "use_https_scheme", FieldKind::flag},
    {"devtools", "devtools", FieldKind::optional_flag},
    {"javascriptDisabled", "javascript_disabled", FieldKind::flag},
    {"allowLinkPreview", "allow_link_preview", FieldKind::flag},
    {"disableInputAccessoryView", "disable_input_accessory_view", FieldKind::flag},
    {"dataDirectory", "data_directory", FieldKind::optional_text},
    {"activityName", "activity_name", FieldKind::optional_text},
    {"createdByActivityName", "created_by_activity_name", FieldKind::optional_text},
    {"requestedBySceneIdentifier", "requested_by_scene_identifier", FieldKind::optional_text},
    {"generalAutofillEnabled", "general_autofill_enabled", FieldKind::flag},
};

// Gives the C++ expression for one window value; the plain and optional variants of each kind are
// checked and written alike. Numbers pass through double, so 800 becomes "800" and 1.5 stays
// "1.5". The return after the switch covers a kind outside the enumerators.
Result<std::string> field_expression(const Json& value, FieldKind kind, const std::string& where) {
  const auto wrong = [&] { return std::unexpected(where + " has the wrong type"); };
  switch (kind) {
    case FieldKind::text:
    case FieldKind::optional_text:
      if (!value.is_string()) return wrong();
      return cpp_string(value.get<std::string>());
    case FieldKind::flag:
    case FieldKind::optional_flag:
      if (!value.is_boolean()) return wrong();
      return std::string(value.get<bool>() ? "true" : "false");
    case FieldKind::number:
    case FieldKind::optional_number:
      if (!value.is_number()) return wrong();
      return cpp_number(value.get<double>());
    case FieldKind::theme:
      // Comparing with a string literal is false for non-string values, so a number here gets the
      // light-or-dark message rather than a type message.
      if (value == "dark") return std::string("trellis::Theme::dark");
      if (value == "light") return std::string("trellis::Theme::light");
      return std::unexpected(where + " must be \"light\" or \"dark\"");
  }
  return wrong();
}

// Emits label first, then url and title when given, then known fields in table order. Unknown
// members are rejected only afterwards, so a wrong type in a known member is reported before an
// unknown member.
Result<std::vector<WindowField>> read_window(const Json& window, const std::string& source) {
  if (!window.is_object()) return std::unexpected(source + ": a window must be an object");
  std::vector<WindowField> fields;
  auto label = member<std::string>(window, "label", source);
  if (!label) return std::unexpected(label.error());
  // A window without a label gets "main", so a label assignment is always emitted.
  fields.push_back({"label", cpp_string(label->value_or("main"))});

  if (auto url = member<std::string>(window, "url", source); !url) {
    return std::unexpected(url.error());
  } else if (*url) {
    const std::string& text = **url;
    // Text containing "://" counts as an external address and must pass is_http_url; anything
    // else, such as "index.html", is taken as a path inside the app.
    if (text.find("://") != std::string::npos) {
      if (!is_http_url(text)) return std::unexpected(source + ": invalid window URL " + text);
      fields.push_back({"url", "trellis::WindowUrl::external(" + cpp_string(text) + ")"});
    } else {
      fields.push_back({"url", "trellis::WindowUrl::app(" + cpp_string(text) + ")"});
    }
  }
  if (auto title = member<std::string>(window, "title", source); !title) {
    return std::unexpected(title.error());
  } else if (*title) {
    fields.push_back({"title", cpp_string(**title)});
  }
  for (const KnownField& known : window_fields) {
    const auto it = window.find(known.key);
    if (it == window.end()) continue;
    auto expression = field_expression(*it, known.kind, source + ": window member " + known.key);
    if (!expression) return std::unexpected(expression.error());
    fields.push_back({known.member, *expression});
  }
  for (const auto& [key, value] : window.items()) {
    // label, url and title are read above, outside the table, so they are accepted by hand here.
    bool known = key == "label" || key == "url" || key == "title";
    for (const KnownField& field : window_fields) known = known || key == field.key;
    if (!known) return std::unexpected(source + ": window member " + key + " is not supported");
  }
  return fields;
}

}  // namespace

// Binary mode keeps the bytes exactly as stored, with no newline translation; a file that cannot
// be opened is an error.
Result<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Substitution runs after parsing, on decoded string values, so a setting holding quotes or
// backslashes cannot break the JSON syntax. Both parse and substitution errors are prefixed with
// the path.
Result<Json> read_data(const std::filesystem::path& path, const Settings& settings) {
  auto text = read_file(path);
  if (!text) return std::unexpected(text.error());
  Json data;
  try {
    data = Json::parse(*text);
  } catch (const Json::parse_error& error) {
    return std::unexpected(path.string() + ": " + error.what());
  }
  if (auto result = substitute_all(data, settings); !result) {
    return std::unexpected(path.string() + ": " + result.error());
  }
  return data;
}

// Every command yields two permissions: "read_file" gives "allow-read-file", which allows
// read_file, and "deny-read-file", which denies it. Each scoped entry adds one more permission
// with raw JSON allow and deny lists.
Result<Manifest> read_manifest(const Json& data, const std::string& source) {
  if (auto result = only_keys(data, {"key", "commands", "default", "scoped"}, source); !result) {
    return std::unexpected(result.error());
  }
  auto key = required<std::string>(data, "key", source);
  auto commands = required<std::vector<std::string>>(data, "commands", source);
  auto default_set = member<std::vector<std::string>>(data, "default", source);
  // All three reads happen first, and errors are then reported with key before commands before
  // default.
  if (!key) return std::unexpected(key.error());
  if (!commands) return std::unexpected(commands.error());
  if (!default_set) return std::unexpected(default_set.error());

  // default stays optional, so an absent default list remains distinct from an empty one.
  Manifest manifest{*key, *default_set, {}};
  const auto add = [&](Permission permission) -> Result<void> {
    // The identifier is copied first so the map key and the error message never read a moved-from
    // permission.
    const std::string identifier = permission.identifier;
    // Duplicates fail: commands "a_b" and "a-b" both produce "allow-a-b", and a scoped entry named
    // "allow-x" clashes with command x.
    if (!manifest.permissions.emplace(identifier, std::move(permission)).second) {
      return std::unexpected(source + ": permission " + identifier + " is given twice");
    }
    return {};
  };
  for (const std::string& command : *commands) {
    if (auto r = add({"allow-" + dashed(command), {command}, {}, {}, {}}); !r)
      return std::unexpected(r.error());
    if (auto r = add({"deny-" + dashed(command), {}, {command}, {}, {}}); !r)
      return std::unexpected(r.error());
  }
  if (const auto scoped = data.find("scoped"); scoped != data.end()) {
    if (!scoped->is_array()) return std::unexpected(source + ": scoped must be a list");
    for (const Json& entry : *scoped) {
      if (auto result = only_keys(entry, {"identifier", "allow", "deny"}, source); !result) {
        return std::unexpected(result.error());
      }
      auto identifier = required<std::string>(entry, "identifier", source);
      if (!identifier) return std::unexpected(identifier.error());
      Permission permission{*identifier, {}, {}, {}, {}};
      // Pairs each JSON name with the optional it fills, so allow and deny share one check. An
      // absent list leaves its optional empty, which is distinct from an empty list.
      for (const auto& [name, target] : {std::pair{"allow", &permission.scope_allow},
                                         std::pair{"deny", &permission.scope_deny}}) {
        if (const auto list = entry.find(name); list != entry.end()) {
          if (!list->is_array()) return std::unexpected(source + ": " + name + " must be a list");
          *target = *list;
        }
      }
      if (auto r = add(std::move(permission)); !r) return std::unexpected(r.error());
    }
  }
  return manifest;
}

// A bare string is a reference to a grant named by its identifier; only reference and identifier
// are set, and other fields keep Grant's defaults.
Result<Grant> read_grant(const Json& data, const std::string& source) {
  if (data.is_string()) {
    Grant grant;
    grant.reference = true;
    grant.identifier = data.get<std::string>();
    return grant;
  }
  if (auto result = only_keys(data,
                              {"identifier", "description", "windows", "webviews", "permissions",
                               "remote", "platforms", "local"},
                              source);
      !result) {
    return std::unexpected(result.error());
  }
  Grant grant;
  auto identifier = required<std::string>(data, "identifier", source);
  auto description = member<std::string>(data, "description", source);
  auto windows = member<std::vector<std::string>>(data, "windows", source);
  auto webviews = member<std::vector<std::string>>(data, "webviews", source);
  auto permissions = required<std::vector<std::string>>(data, "permissions", source);
  auto platforms = member<std::vector<std::string>>(data, "platforms", source);
  auto local = member<bool>(data, "local", source);
  // Every member is read before any error is returned, and the first failure in this list's order
  // wins.
  for (const std::string* error :
       {identifier ? nullptr : &identifier.error(), description ? nullptr : &description.error(),
        windows ? nullptr : &windows.error(), webviews ? nullptr : &webviews.error(),
        permissions ? nullptr : &permissions.error(), platforms ? nullptr : &platforms.error(),
        local ? nullptr : &local.error()}) {
    if (error != nullptr) return std::unexpected(*error);
  }
  grant.identifier = *identifier;
  grant.description = description->value_or("");
  grant.windows = windows->value_or(std::vector<std::string>{});
  grant.webviews = webviews->value_or(std::vector<std::string>{});
  grant.permissions = *permissions;
  // platforms stays optional, so an absent list is distinguished from an empty one; names are
  // checked only when the tables are emitted.
  grant.platforms = *platforms;
  // A grant is local unless local is given as false.
  grant.local = local->value_or(true);
  // remote passes the key check but is read here. Its urls list is required, and no other member
  // of remote is checked.
  if (const auto remote = data.find("remote"); remote != data.end()) {
    auto urls = required<std::vector<std::string>>(*remote, "urls", source);
    if (!urls) return std::unexpected(urls.error());
    grant.remote_urls = *urls;
  }
  return grant;
}

// Reads the required productName, version and identifier, then the package, app, build, bundle and
// plugins sections; an absent section is read as an empty object.
Result<Application> read_application(const Json& data, const std::string& source) {
  if (auto result = only_keys(
          data,
          {"productName", "version", "identifier", "package", "app", "build", "bundle", "plugins"},
          source);
      !result) {
    return std::unexpected(result.error());
  }
  Application app;
  auto product_name = required<std::string>(data, "productName", source);
  auto version = required<std::string>(data, "version", source);
  auto identifier = required<std::string>(data, "identifier", source);
  if (!product_name) return std::unexpected(product_name.error());
  if (!version) return std::unexpected(version.error());
  if (!identifier) return std::unexpected(identifier.error());
  app.product_name = *product_name;
  app.version_text = *version;
  // The raw version string is kept beside the parsed version, and a parse failure is prefixed with
  // the source.
  auto parsed = parse_version(*version);
  if (!parsed) return std::unexpected(source + ": " + parsed.error());
  app.version = *parsed;
  if (!is_reverse_domain(*identifier)) {
    return std::unexpected(source + ": the identifier " + *identifier +
                           " is not in reverse-domain form");
  }
  app.identifier = *identifier;

  // An absent package becomes an empty object, so the required name then fails as missing.
  const Json package = data.value("package", Json::object());
  auto package_name = required<std::string>(package, "name", source);
  if (!package_name) return std::unexpected(package_name.error());
  app.package_name = *package_name;
  app.package_authors = package.value("authors", "");
  app.package_description = package.value("description", "");

  const Json app_section = data.value("app", Json::object());
  // Windows keep their list order, and the emitter numbers its window cases from zero by this
  // position.
  for (const Json& window : app_section.value("windows", Json::array())) {
    auto fields = read_window(window, source);
    if (!fields) return std::unexpected(fields.error());
    app.windows.push_back(std::move(*fields));
  }
  const Json security = app_section.value("security", Json::object());
  // Only security has its keys checked; other members of the app section are ignored.
  if (auto result = only_keys(security, {"csp", "capabilities"}, source); !result) {
    return std::unexpected(result.error());
  }
  auto csp = member<std::string>(security, "csp", source);
  if (!csp) return std::unexpected(csp.error());
  app.csp = *csp;
  // Each capability may be a string reference or a full grant object, as read_grant decides.
  for (const Json& grant : security.value("capabilities", Json::array())) {
    auto read = read_grant(grant, source);
    if (!read) return std::unexpected(read.error());
    app.config_grants.push_back(std::move(*read));
  }

  const Json build = data.value("build", Json::object());
  auto dev_url = member<std::string>(build, "devUrl", source);
  auto frontend_dist = member<std::string>(build, "frontendDist", source);
  if (!dev_url) return std::unexpected(dev_url.error());
  if (!frontend_dist) return std::unexpected(frontend_dist.error());
  // Only devUrl must be an HTTP address; frontendDist is taken as given.
  if (*dev_url && !is_http_url(**dev_url)) {
    return std::unexpected(source + ": invalid development server URL " + **dev_url);
  }
  app.dev_url = *dev_url;
  app.frontend_dist = *frontend_dist;

  auto icons =
      member<std::vector<std::string>>(data.value("bundle", Json::object()), "icon", source);
  if (!icons) return std::unexpected(icons.error());
  app.bundle_icons = icons->value_or(std::vector<std::string>{});
  // Plugin settings are kept as raw JSON, one value per plugin name, for the emitter's value
  // table.
  app.plugin_settings = data.value("plugins", Json::object());
  if (!app.plugin_settings.is_object())
    return std::unexpected(source + ": plugins must be an object");
  return app;
}

}  // namespace trellis::codegen
