#include <filesystem>

#include "area_commands.hpp"
#include "base_directory.hpp"
#include "core_areas.hpp"
#include "posix_path.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/config.hpp"

namespace trellis::areas {
namespace {

constexpr std::string_view area_name = "path";

std::expected<std::string, std::string> read_string(const Json& value) {
  if (!value.is_string()) return std::unexpected(invalid_type_message(value, "a string"));
  return value.get<std::string>();
}

std::expected<std::vector<std::string>, InvalidArgs> read_paths(const CommandArgs& args) {
  return args.required_records("paths", &read_string);
}

std::expected<BaseDirectory, InvalidArgs> read_directory(const CommandArgs& args) {
  auto value = args.optional_value("directory");
  if (!value) return std::unexpected(std::move(value.error()));
  if (value->is_string()) {
    const auto name = value->get<std::string>();
    if (auto directory = base_directory_of(name)) return *directory;
    return std::unexpected(
        unknown_variant(args, "directory", name, "a base directory's name or number"));
  }
  if (value->is_number_integer()) {
    auto number = args.required_u32("directory");
    if (!number) return std::unexpected(std::move(number.error()));
    if (auto directory = base_directory_of(*number)) return *directory;
    return std::unexpected(unknown_variant(args, "directory", std::to_string(*number),
                                           "a base directory's name or number"));
  }
  // Absent, or of another kind: the reader words it.
  auto number = args.required_u32("directory");
  return std::unexpected(number ? InvalidArgs{} : std::move(number.error()));
}

CommandAnswer resolve_directory(const Invocation& call, const CommandArgs& args) {
  auto directory = read_directory(args);
  if (!directory) return failed(std::move(directory.error()));
  auto path = args.optional_string("path");
  if (!path) return failed(std::move(path.error()));
  auto base = resolve_base_directory(*directory, call.webview.app.config().identifier);
  if (!base) return failed(base.error());
  if (!*path) return base->string();
  const std::string parts[] = {base->string(), **path};
  return join_paths(parts);
}

CommandAnswer resolve(const Invocation&, const CommandArgs& args) {
  auto paths = read_paths(args);
  if (!paths) return failed(std::move(paths.error()));
  std::error_code error;
  const auto cwd = std::filesystem::current_path(error);
  if (error) return failed("cannot resolve against the working directory: " + error.message());
  return resolve_paths(*paths, cwd.string());
}

CommandAnswer normalize(const Invocation&, const CommandArgs& args) {
  auto path = args.required_string("path");
  if (!path) return failed(std::move(path.error()));
  return normalize_path(*path);
}

CommandAnswer join(const Invocation&, const CommandArgs& args) {
  auto paths = read_paths(args);
  if (!paths) return failed(std::move(paths.error()));
  return join_paths(*paths);
}

template <auto Part>
CommandAnswer part_of(const Invocation&, const CommandArgs& args) {
  auto path = args.required_string("path");
  if (!path) return failed(std::move(path.error()));
  auto part = Part(*path);
  if (!part) return failed(part.error());
  return *part;
}

CommandAnswer basename(const Invocation&, const CommandArgs& args) {
  auto path = args.required_string("path");
  if (!path) return failed(std::move(path.error()));
  auto ext = args.optional_string("ext");
  if (!ext) return failed(std::move(ext.error()));
  auto name = path_basename(*path, ext->value_or(""));
  if (!name) return failed(name.error());
  return *name;
}

CommandAnswer is_absolute(const Invocation&, const CommandArgs& args) {
  auto path = args.required_string("path");
  if (!path) return failed(std::move(path.error()));
  return is_absolute_path(*path);
}

constexpr AreaCommand commands[] = {
    {"resolve_directory", &resolve_directory},
    {"resolve", &resolve},
    {"normalize", &normalize},
    {"join", &join},
    {"dirname", &part_of<&path_dirname>},
    {"extname", &part_of<&path_extname>},
    {"basename", &basename},
    {"is_absolute", &is_absolute},
};

}  // namespace

Plugin path_area() {
  return area_plugin(area_name, commands);
}

}  // namespace trellis::areas
