// trellis-codegen: compiles an application's configuration, capabilities, permission manifests,
// front-end assets and window icon into C++ constants. Run by the build; see --help.
#include <brotli/encode.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "emitter.hpp"
#include "inputs.hpp"
#include "resolution.hpp"
#include "text_checks.hpp"

namespace fs = std::filesystem;
using namespace trellis::codegen;

namespace {

// Printed after "missing options" when a required flag is absent; the flags in square brackets may
// be left out, and those followed by "..." may be repeated.
constexpr const char* usage =
    "usage: trellis-codegen --config FILE [--capability FILE]... [--manifest FILE]...\n"
    "         [--asset PATH=FILE]... --window-icon FILE --window-icon-size WxH\n"
    "         [--setting NAME=VALUE]... [--origin-setting NAME=VALUE]... [--project-dir DIR]\n"
    "         --namespace NAME --header FILE --header-include NAME --source FILE\n";

// Filled by parse_options and read only by generate. Repeated flags fill the vectors in
// command-line order; project_dir defaults to the current directory, against which bundle icon
// paths are checked.
struct Options {
  fs::path config;
  std::vector<fs::path> capabilities;
  std::vector<fs::path> manifests;
  std::vector<std::pair<std::string, fs::path>> assets;
  fs::path window_icon;
  std::uint32_t icon_width = 0, icon_height = 0;
  Settings settings;
  fs::path project_dir = ".";
  std::string name_space, header_include;
  fs::path header, source;
};

// Splits at the first '=', so "A=b=c" gives ("A", "b=c"); the value may be empty but the name may
// not, so "=x" and "x" are both rejected.
Result<std::pair<std::string, std::string>> split_pair(const std::string& text) {
  const auto eq = text.find('=');
  if (eq == std::string::npos || eq == 0) return std::unexpected("expected NAME=VALUE: " + text);
  return std::pair{text.substr(0, eq), text.substr(eq + 1)};
}

// Every flag takes exactly one following argument, consumed by the ++i, so the loop advances two
// arguments at a time. A flag given twice keeps its last value, or for the list flags adds another
// item; --setting and --origin-setting write into one map, so a later one with the same name
// replaces an earlier one.
Result<Options> parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return std::unexpected("missing value after " + flag);
    const std::string value = argv[++i];
    if (flag == "--config") {
      options.config = value;
    } else if (flag == "--capability") {
      options.capabilities.emplace_back(value);
    } else if (flag == "--manifest") {
      options.manifests.emplace_back(value);
    } else if (flag == "--asset") {
      auto pair = split_pair(value);
      if (!pair) return std::unexpected(pair.error());
      options.assets.emplace_back(pair->first, pair->second);
    } else if (flag == "--window-icon") {
      options.window_icon = value;
    } else if (flag == "--window-icon-size") {
      // Takes two unsigned numbers joined by 'x': "32x32" gives width 32 and height 32.
      if (std::sscanf(value.c_str(), "%ux%u", &options.icon_width, &options.icon_height) != 2) {
        return std::unexpected("expected WxH: " + value);
      }
    } else if (flag == "--setting" || flag == "--origin-setting") {
      auto pair = split_pair(value);
      if (!pair) return std::unexpected(pair.error());
      if (flag == "--origin-setting" && !is_http_origin(pair->second)) {
        return std::unexpected(pair->first + " must be an http or https origin (scheme and host, " +
                               "no path): " + pair->second);
      }
      options.settings[pair->first] = pair->second;
    } else if (flag == "--project-dir") {
      options.project_dir = value;
    } else if (flag == "--namespace") {
      options.name_space = value;
    } else if (flag == "--header") {
      options.header = value;
    } else if (flag == "--header-include") {
      options.header_include = value;
    } else if (flag == "--source") {
      options.source = value;
    } else {
      return std::unexpected("unknown option " + flag);
    }
  }
  // Checked after the loop, so the flags may come in any order; the repeated flags and
  // --project-dir are optional.
  if (options.config.empty() || options.name_space.empty() || options.header.empty() ||
      options.source.empty() || options.header_include.empty() || options.window_icon.empty()) {
    return std::unexpected(std::string("missing options\n") + usage);
  }
  return options;
}

// Uses Brotli's text mode for the listed text extensions and generic mode otherwise, at the
// highest quality. The buffer starts at the encoder's worst-case bound for the input size and is
// shrunk to the size the encoder reports.
Result<std::vector<std::uint8_t>> compress(const std::string& path, const std::string& data) {
  const bool text = path.ends_with(".html") || path.ends_with(".js") || path.ends_with(".css") ||
                    path.ends_with(".svg") || path.ends_with(".json");
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(data.size()));
  std::size_t size = out.size();
  if (BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW,
                            text ? BROTLI_MODE_TEXT : BROTLI_MODE_GENERIC, data.size(),
                            reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                            out.data()) != BROTLI_TRUE) {
    return std::unexpected("cannot compress " + path);
  }
  out.resize(size);
  return out;
}

Result<void> write_file(const fs::path& path, const std::string& content) {
  // Truncates any existing file; a failure to open or to write shows up in the stream state
  // checked after the write.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) return std::unexpected("cannot write " + path.string());
  return {};
}

// Each step stops at the first error and returns its message. The configuration is read first
// because its grants decide which capability files are used. Manifests and capability files get
// the same settings substitution; then permissions are resolved, assets compressed and the icon
// checked, and the header and source are emitted.
Result<void> generate(const Options& options) {
  GeneratedContext context;
  // The settings also reach the emitter through the context.
  context.settings = options.settings;

  auto config = read_data(options.config, options.settings);
  if (!config) return std::unexpected(config.error());
  auto application = read_application(*config, options.config.string());
  if (!application) return std::unexpected(application.error());
  context.application = std::move(*application);
  for (const std::string& icon : context.application.bundle_icons) {
    // Bundle icon paths are relative to --project-dir.
    if (!fs::is_regular_file(options.project_dir / icon)) {
      return std::unexpected("bundle icon " + icon + " is missing");
    }
  }

  for (const fs::path& path : options.manifests) {
    auto data = read_data(path, options.settings);
    if (!data) return std::unexpected(data.error());
    auto manifest = read_manifest(*data, path.string());
    if (!manifest) return std::unexpected(manifest.error());
    const std::string key = manifest->key;
    // Two manifest files with the same key are an error, reported against the second file's path.
    if (!context.manifests.emplace(key, std::move(*manifest)).second) {
      return std::unexpected(path.string() + ": a manifest " + key + " exists already");
    }
  }

  // Capability files by identifier; one is used only where a configuration grant refers to it, at
  // that grant's place in the configuration's order.
  std::map<std::string, Grant> capability_files;
  for (const fs::path& path : options.capabilities) {
    auto data = read_data(path, options.settings);
    if (!data) return std::unexpected(data.error());
    auto grant = read_grant(*data, path.string());
    if (!grant) return std::unexpected(grant.error());
    const std::string identifier = grant->identifier;
    capability_files.emplace(identifier, std::move(*grant));
  }
  for (const Grant& grant : context.application.config_grants) {
    // A grant written in full in the configuration is used as it is; a reference is replaced by
    // the capability file of the same identifier.
    if (!grant.reference) {
      context.grants.push_back(grant);
      continue;
    }
    const auto file = capability_files.find(grant.identifier);
    if (file == capability_files.end()) {
      return std::unexpected("no capability file for the grant " + grant.identifier);
    }
    context.grants.push_back(file->second);
  }
  auto resolved = resolve(context.manifests, context.grants);
  if (!resolved) return std::unexpected(resolved.error());
  context.resolved = std::move(*resolved);

  for (const auto& [path, file] : options.assets) {
    auto data = read_file(file);
    if (!data) return std::unexpected(data.error());
    auto compressed = compress(path, *data);
    if (!compressed) return std::unexpected(compressed.error());
    context.assets.push_back({path, std::move(*compressed)});
  }

  auto icon = read_file(options.window_icon);
  if (!icon) return std::unexpected(icon.error());
  // The icon is raw RGBA at 4 bytes a pixel, so a 32x32 icon needs 4096 bytes. The size_t literal
  // makes the product wider than the 32-bit width and height.
  if (icon->size() != std::size_t{4} * options.icon_width * options.icon_height) {
    return std::unexpected(options.window_icon.string() + " does not hold " +
                           std::to_string(options.icon_width) + "x" +
                           std::to_string(options.icon_height) + " RGBA pixels");
  }
  // Copied byte by byte from the string into the context's byte vector.
  context.window_icon.assign(icon->begin(), icon->end());
  context.window_icon_width = options.icon_width;
  context.window_icon_height = options.icon_height;

  auto files = emit(context, options.name_space, options.header_include);
  if (!files) return std::unexpected(files.error());
  // The header is written first; if that fails, the source is not written.
  if (auto result = write_file(options.header, files->header); !result) return result;
  return write_file(options.source, files->source);
}

}  // namespace

// Exits with 2 for bad command-line options, 1 for a failure while generating, and 0 on success;
// errors go to stderr with the program name as a prefix.
int main(int argc, char** argv) {
  auto options = parse_options(argc, argv);
  if (!options) {
    std::fprintf(stderr, "trellis-codegen: %s\n", options.error().c_str());
    return 2;
  }
  if (auto result = generate(*options); !result) {
    std::fprintf(stderr, "trellis-codegen: %s\n", result.error().c_str());
    return 1;
  }
  return 0;
}
