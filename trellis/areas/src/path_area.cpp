/*
 * Serves the page's "path" commands as a plugin: each table entry pairs a command name with a
 * handler and the argument readers that fill its parameters. Most handlers pass texts on to the
 * POSIX rules of posix_path. Two take a base from outside the texts: resolve_directory uses a base
 * directory for the app's configured identifier, and resolve uses the process's working directory.
 * A helper's error text comes back as a failed answer.
 */
#include <filesystem>

#include "base_directory.hpp"
#include "core_areas.hpp"
#include "posix_path.hpp"
#include "trellis/app_handle.hpp"
#include "trellis/command_arguments.hpp"
#include "trellis/command_error.hpp"
#include "trellis/command_table.hpp"
#include "trellis/config.hpp"

namespace trellis::areas {
namespace {

constexpr std::string_view area_name = "path";

// `directory`: a base directory's name, or its number.
struct base_directory_argument {
  // Also names the argument in the unknown-variant refusals below.
  static constexpr std::string_view key = "directory";
  static constexpr std::string_view expected = "a base directory's name or number";

  // A text is looked up as a directory's name; anything else goes through the number reader, so a
  // name and a number reach the same variant.
  static std::expected<BaseDirectory, CommandError> read(const CommandCall& call) {
    const CommandArgs& args = call.args;
    auto value = args.optional_value(key);
    if (!value) return std::unexpected(std::move(value.error()));
    if (value->is_string()) {
      const auto name = value->get<std::string>();
      if (auto directory = base_directory_of(name)) return *directory;
      return std::unexpected(args.unknown_variant(key, name, expected));
    }
    // Anything but a number (absence too) is refused as the reader refuses it for a number.
    auto number = args.required_u32(key);
    if (!number) return std::unexpected(std::move(number.error()));
    if (auto directory = base_directory_of(*number)) return *directory;
    return std::unexpected(args.unknown_variant(key, std::to_string(*number), expected));
  }
};

CommandAnswer resolve_directory(const AppHandle& app, BaseDirectory directory,
                                const std::optional<std::string>& path) {
  // The base depends on the configured identifier, and its failure message is passed on unchanged.
  auto base = resolve_base_directory(directory, app.config().identifier);
  if (!base) return failed(base.error());
  // With no path the base's text is returned as is. With one, join_paths normalizes the result:
  // base "/home/u/app" and path "../x" give "/home/u/x".
  if (!path) return base->string();
  const std::string parts[] = {base->string(), *path};
  return join_paths(parts);
}

CommandAnswer resolve(const AppHandle&, const std::vector<std::string>& paths) {
  std::error_code error;
  // The error_code overload turns a failure into an answer instead of an exception. The directory
  // is read even when a part is absolute, so a failure here fails those calls too.
  const auto cwd = std::filesystem::current_path(error);
  if (error) return failed("cannot resolve against the working directory: " + error.message());
  return resolve_paths(paths, cwd.string());
}

CommandAnswer normalize(const AppHandle&, const std::string& path) {
  return normalize_path(path);
}

CommandAnswer join(const AppHandle&, const std::vector<std::string>& paths) {
  return join_paths(paths);
}

// Part is any function of a path that returns an expected text; dirname and extname share this
// shape.
template <auto Part>
CommandAnswer part_of(const AppHandle&, const std::string& path) {
  auto part = Part(path);
  if (!part) return failed(part.error());
  return *part;
}

CommandAnswer basename(const AppHandle&, const std::string& path,
                       const std::optional<std::string>& ext) {
  // An absent ext becomes "", which path_basename takes as nothing to strip.
  auto name = path_basename(path, ext.value_or(""));
  if (!name) return failed(name.error());
  return *name;
}

CommandAnswer is_absolute(const AppHandle&, const std::string& path) {
  return is_absolute_path(path);
}

using enum Runs;

constexpr CommandEntry commands[] = {
    {"resolve_directory", at_once,
     with_arguments<&resolve_directory, base_directory_argument, optional_string<"path">>},
    {"resolve", at_once, with_arguments<&resolve, required_strings<"paths">>},
    {"normalize", at_once, with_arguments<&normalize, required_string<"path">>},
    {"join", at_once, with_arguments<&join, required_strings<"paths">>},
    {"dirname", at_once, with_arguments<&part_of<&path_dirname>, required_string<"path">>},
    {"extname", at_once, with_arguments<&part_of<&path_extname>, required_string<"path">>},
    {"basename", at_once,
     with_arguments<&basename, required_string<"path">, optional_string<"ext">>},
    {"is_absolute", at_once, with_arguments<&is_absolute, required_string<"path">>},
};

}  // namespace

Plugin path_area() {
  return build_or_exit(plugin_over_table(area_name, commands));
}

}  // namespace trellis::areas
