/*
 * Serves the page's image commands. An image is built from raw RGBA bytes and a size, decoded from
 * encoded bytes, or decoded from a file inside the application's directories, and is then stored
 * as an ImageResource in the app's resource registry. Later calls name that resource to read back
 * its pixels or its size. Every command rejects with a text at the first bad argument, so nothing
 * is stored unless every check passes. area_plugin turns the command table at the end into the
 * `image` area.
 */
#include <algorithm>
#include <fstream>
#include <system_error>

#include "../core_areas.hpp"
#include "area_commands.hpp"
#include "area_resources.hpp"
#include "image_resource.hpp"
#include "trellis/app_paths.hpp"
#include "trellis/config.hpp"
#include "trellis/invoke_body.hpp"

namespace trellis::detail {
namespace {

constexpr std::string_view area_name = "image";
// An image file is read whole; no larger than a call's body may be.
constexpr std::uintmax_t max_file_bytes = max_invoke_body_bytes;

// Reads one array element as a byte: it must be a JSON integer from 0 to 255. Negative and
// fractional numbers are rejected, and so are numbers above 255.
std::expected<std::uint8_t, std::string> read_byte(const Json& value) {
  if (!value.is_number_integer()) return std::unexpected(invalid_type_message(value, "u8"));
  // Unsigned and signed JSON integers are range-checked separately, so that a negative value is
  // never read through the unsigned getter.
  const bool in_range = value.is_number_unsigned()
                            ? value.get<std::uint64_t>() <= 255
                            : value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= 255;
  if (!in_range)
    return std::unexpected("invalid value: " + describe_found(value) + ", expected u8");
  // The range check has passed, so the value is between 0 and 255 and reading it as unsigned
  // cannot wrap.
  return static_cast<std::uint8_t>(value.get<std::uint64_t>());
}

// Reads the array under `key` element by element through read_byte. The first element that is not
// a byte rejects the whole call.
std::expected<std::vector<std::uint8_t>, InvalidArgs> read_bytes(const CommandArgs& args,
                                                                 std::string_view key) {
  return args.required_records(key, &read_byte);
}

// Hands the decoded image to the resource registry and answers with whatever the registry's add
// returns for it.
InvokeResponse added(const Invocation& call, DecodedImage image) {
  return answer(call.webview.app.internals().resources.add(
      std::make_shared<ImageResource>(std::move(image))));
}

// Decoding is left to the runtime. A decoding failure becomes a rejection carrying the runtime's
// error text.
InvokeResponse decoded(const Invocation& call, std::span<const std::uint8_t> bytes) {
  auto image = call.webview.app.runtime().decode_image(bytes);
  if (!image) return InvokeResponse::reject_text(image.error().text());
  return added(call, std::move(*image));
}

InvokeResponse new_image(const Invocation& call, const CommandArgs& args) {
  auto rgba = read_bytes(args, "rgba");
  if (!rgba) return rejected(rgba.error());
  auto width = args.required_u32("width");
  if (!width) return rejected(width.error());
  auto height = args.required_u32("height");
  if (!height) return rejected(height.error());
  if (*width == 0 || *height == 0)
    return InvokeResponse::reject_text("an image is at least 1 pixel wide and high");
  // Each factor is below 2^32, so the product of the two fits; the byte count might not.
  const std::uint64_t pixels = std::uint64_t{*width} * *height;
  // The byte count is divided by 4 rather than the pixel count multiplied by 4, so the comparison
  // cannot overflow. For example, 2 x 3 pixels need exactly 24 bytes: 24 passes, while 25 fails
  // the remainder test and 20 fails the count.
  if (rgba->size() % 4 != 0 || rgba->size() / 4 != pixels) {
    return InvokeResponse::reject_text("the RGBA data holds " + std::to_string(rgba->size()) +
                                       " bytes, not 4 for each of the " + std::to_string(*width) +
                                       " x " + std::to_string(*height) + " pixels");
  }
  return added(call, DecodedImage{std::move(*rgba), *width, *height});
}

InvokeResponse from_bytes(const Invocation& call, const CommandArgs& args) {
  auto bytes = read_bytes(args, "bytes");
  if (!bytes) return rejected(bytes.error());
  return decoded(call, *bytes);
}

// The application's own directories, to which the page's image files are confined: the page is a
// remote one, and pixels read from elsewhere (the user's pictures) would go back to it.
std::vector<std::filesystem::path> image_roots(std::string_view identifier) {
  std::vector<std::filesystem::path> roots;
  for (auto dir :
       {app_config_dir(identifier), app_data_dir(identifier), app_cache_dir(identifier)}) {
    std::error_code error;
    // Each directory that exists is canonicalised the same way as the requested path, so that
    // is_within compares like forms. Directories that do not exist are skipped.
    if (dir) roots.push_back(std::filesystem::weakly_canonical(*dir, error));
  }
  return roots;
}

// Compares paths component by component. The root must be a whole prefix, and the path must go at
// least one component beyond it. For example, /a/b/c.png is within /a/b; /a/b itself is not; /a/bc
// is not, because "b" and "bc" differ as components.
bool is_within(const std::filesystem::path& path, const std::filesystem::path& root) {
  auto [root_end, path_at] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return root_end == root.end() && path_at != path.end();
}

std::expected<std::vector<std::uint8_t>, std::string> read_image_file(const std::string& name,
                                                                      std::string_view identifier) {
  const std::string quoted = "the image file `" + name + "`";
  // Only absolute paths are taken, so a relative name never resolves against the process's working
  // directory.
  if (!name.starts_with('/')) return std::unexpected(quoted + " is not an absolute path");
  std::error_code error;
  // Symbolic links and ".." resolved first, so that neither leads out of the directories.
  const auto path = std::filesystem::weakly_canonical(name, error);
  if (error) return std::unexpected(quoted + " cannot be read: " + error.message());
  const auto roots = image_roots(identifier);
  if (std::ranges::none_of(roots, [&](const auto& root) { return is_within(path, root); })) {
    return std::unexpected(quoted + " is outside the application's directories");
  }
  // The checks run in a fixed order: confine the path first, then require a regular file, then
  // read it.
  const auto status = std::filesystem::status(path, error);
  if (error) return std::unexpected(quoted + " cannot be read: " + error.message());
  if (!std::filesystem::is_regular_file(status)) return std::unexpected(quoted + " is not a file");
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::unexpected(quoted + " cannot be read");
  std::vector<std::uint8_t> bytes;
  char chunk[64 * 1024];
  // read() fails on the last, partial chunk but still sets gcount, so the loop keeps going until a
  // read yields no bytes at all. The size limit is checked after each chunk, so at most one chunk
  // past the limit is ever held.
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + file.gcount());
    if (bytes.size() > max_file_bytes) return std::unexpected(quoted + " is larger than 16 MiB");
  }
  // Reaching end of file sets failbit, which is expected here; only badbit signals a real read
  // error.
  if (file.bad()) return std::unexpected(quoted + " cannot be read");
  return bytes;
}

InvokeResponse from_path(const Invocation& call, const CommandArgs& args) {
  auto path = args.required_string("path");
  if (!path) return rejected(path.error());
  // The application's identifier selects which directories the file may come from.
  auto bytes = read_image_file(*path, call.webview.app.config().identifier);
  if (!bytes) return InvokeResponse::reject_text(bytes.error());
  return decoded(call, *bytes);
}

InvokeResponse rgba(const Invocation& call, const CommandArgs& args) {
  // The `rgba` and `size` commands both look up the resource named in the arguments and reject
  // when it is missing or not an image.
  auto image = read_resource<ImageResource>(call, args, "an image");
  if (!image) return InvokeResponse::reject_text(image.error());
  return answer((*image)->image.rgba);
}

InvokeResponse size(const Invocation& call, const CommandArgs& args) {
  auto image = read_resource<ImageResource>(call, args, "an image");
  if (!image) return InvokeResponse::reject_text(image.error());
  return answer(Json{{"width", (*image)->image.width}, {"height", (*image)->image.height}});
}

// Maps each command name the page sends to its handler.
constexpr AreaCommand commands[] = {
    {"new", &new_image}, {"from_bytes", &from_bytes}, {"from_path", &from_path}, {"rgba", &rgba},
    {"size", &size},
};

}  // namespace

Plugin image_area() {
  return area_plugin(area_name, commands);
}

}  // namespace trellis::detail
