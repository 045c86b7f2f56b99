#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#include "area_resources.hpp"
#include "core_areas.hpp"
#include "image_resource.hpp"
#include "trellis/app_paths.hpp"
#include "trellis/command_arguments.hpp"
#include "trellis/command_error.hpp"
#include "trellis/command_table.hpp"
#include "trellis/config.hpp"
#include "trellis/file_beneath.hpp"
#include "trellis/image_budget.hpp"
#include "trellis/invoke_body.hpp"
#include "trellis/png_header.hpp"
#include "trellis/unique_fd.hpp"

namespace trellis::areas {
namespace {

constexpr std::string_view area_name = "image";

std::expected<std::uint8_t, std::string> read_byte(const Json& value) {
  if (!value.is_number_integer()) return std::unexpected(invalid_type_message(value, "u8"));
  const bool in_range = value.is_number_unsigned()
                            ? value.get<std::uint64_t>() <= 255
                            : value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= 255;
  if (!in_range)
    return std::unexpected("invalid value: " + describe_found(value) + ", expected u8");
  return static_cast<std::uint8_t>(value.get<std::uint64_t>());
}

// The bytes of an image or of its PNG file, as a list of numbers.
template <ArgumentKey Key>
using bytes_argument = required_records<Key, &read_byte>;

using HeldImage = held_resource<ImageResource, "an image">;

CommandAnswer added(const AppHandle& app, ImageBudget::Share share, DecodedImage image) {
  return app.resources().add(std::make_shared<ImageResource>(std::move(share), std::move(image)));
}

// The pixels are taken from the budget as the PNG's header declares them, before any is decoded;
// a decoding that fails gives them back.
CommandAnswer decoded(const AppHandle& app, std::span<const std::uint8_t> bytes) {
  auto size = read_png_size(bytes);
  if (!size) return failed(size.error());
  auto share = app.image_budget().take(size->pixels());
  if (!share) return failed(share.error());
  auto image = app.runtime().decode_image(bytes);
  if (!image) return failed(image.error());
  return added(app, std::move(*share), std::move(*image));
}

CommandAnswer new_image(const AppHandle& app, std::vector<std::uint8_t> rgba, std::uint32_t width,
                        std::uint32_t height) {
  if (width == 0 || height == 0) return failed("an image is at least 1 pixel wide and high");
  // Each factor is below 2^32, so the product of the two fits; the byte count might not.
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (rgba.size() % 4 != 0 || rgba.size() / 4 != pixels) {
    return failed("the RGBA data holds " + std::to_string(rgba.size()) +
                  " bytes, not 4 for each of the " + std::to_string(width) + " x " +
                  std::to_string(height) + " pixels");
  }
  auto share = app.image_budget().take(pixels);
  if (!share) return failed(share.error());
  return added(app, std::move(*share), DecodedImage{std::move(rgba), width, height});
}

CommandAnswer from_bytes(const AppHandle& app, const std::vector<std::uint8_t>& bytes) {
  return decoded(app, bytes);
}

// The application's own directories, to which the page's image files are confined: the page is a
// remote one, and pixels read from elsewhere (the user's pictures) would go back to it.
std::vector<std::filesystem::path> image_roots(std::string_view identifier) {
  std::vector<std::filesystem::path> roots;
  for (auto dir :
       {app_config_dir(identifier), app_data_dir(identifier), app_cache_dir(identifier)}) {
    std::error_code error;
    if (dir) roots.push_back(std::filesystem::weakly_canonical(*dir, error));
  }
  return roots;
}

std::expected<std::vector<std::uint8_t>, std::string> read_image_file(const std::string& name,
                                                                      std::string_view identifier) {
  const std::string quoted = "the image file `" + name + "`";
  const auto cannot_read = [&](const std::error_code& error) {
    return std::unexpected(quoted + " cannot be read: " + error.message());
  };
  if (!name.starts_with('/')) return std::unexpected(quoted + " is not an absolute path");
  std::error_code error;
  // Symbolic links and ".." resolved first, so that the answer says where the name leads. What
  // keeps the read inside is the opening below, which follows no link the name meets by then.
  const auto path = std::filesystem::weakly_canonical(name, error);
  if (error) return cannot_read(error);
  std::optional<std::filesystem::path> root;
  std::optional<std::filesystem::path> relative;
  for (auto& candidate : image_roots(identifier)) {
    if ((relative = path_below(path, candidate))) {
      root = std::move(candidate);
      break;
    }
  }
  if (!root) return std::unexpected(quoted + " is outside the application's directories");

  const UniqueFd directory(::open(root->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!directory.valid()) return cannot_read({errno, std::system_category()});
  // O_NONBLOCK: opening a FIFO does not wait for a writer; it is refused as not a file just after.
  auto file = open_beneath(directory.get(), *relative, O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (!file) return cannot_read(file.error());
  struct stat status {};
  if (::fstat(file->get(), &status) != 0) return cannot_read({errno, std::system_category()});
  if (!S_ISREG(status.st_mode)) return std::unexpected(quoted + " is not a file");

  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(file->get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(quoted + " cannot be read");
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
    // Read whole, so no larger than a call's body may be.
    if (bytes.size() > max_invoke_body_bytes)
      return std::unexpected(larger_than_body_limit(quoted));
  }
  return bytes;
}

CommandAnswer from_path(const AppHandle& app, const std::string& path) {
  auto bytes = read_image_file(path, app.config().identifier);
  if (!bytes) return failed(bytes.error());
  return decoded(app, *bytes);
}

// An image's pixels as the page receives them: the list of its bytes' numbers, written straight
// from the bytes, not through a JSON value of one node per byte (16 bytes each, for up to 64 Mi
// bytes).
struct PixelNumbers {
  std::shared_ptr<ImageResource> image;
};

std::expected<std::string, std::string> to_json_text(const PixelNumbers& pixels) {
  // Each byte's number and its length, as the JSON writer writes it.
  static constexpr auto numbers = [] {
    std::array<std::pair<std::array<char, 3>, std::uint8_t>, 256> table{};
    for (unsigned n = 0; n < 256; ++n) {
      auto& [digits, length] = table[n];
      if (n >= 100) digits[length++] = static_cast<char>('0' + n / 100);
      if (n >= 10) digits[length++] = static_cast<char>('0' + n / 10 % 10);
      digits[length++] = static_cast<char>('0' + n % 10);
    }
    return table;
  }();
  const std::vector<std::uint8_t>& bytes = pixels.image->image.rgba;
  std::string text(bytes.size() * 4 + 2, '\0');
  char* out = text.data();
  *out++ = '[';
  for (const std::uint8_t byte : bytes) {
    const auto& [digits, length] = numbers[byte];
    std::memcpy(out, digits.data(), 3);
    out += length;
    *out++ = ',';
  }
  if (!bytes.empty()) --out;
  *out++ = ']';
  text.resize(static_cast<std::size_t>(out - text.data()));
  return text;
}

PixelNumbers rgba(const AppHandle&, std::shared_ptr<ImageResource> image) {
  return {std::move(image)};
}

CommandAnswer size(const AppHandle&, const std::shared_ptr<ImageResource>& image) {
  return Json{{"width", image->image.width}, {"height", image->image.height}};
}

using enum Runs;

constexpr CommandEntry commands[] = {
    {"new", at_once,
     with_arguments<&new_image, bytes_argument<"rgba">, required_u32<"width">,
                    required_u32<"height">>},
    {"from_bytes", at_once, with_arguments<&from_bytes, bytes_argument<"bytes">>},
    {"from_path", at_once, with_arguments<&from_path, required_string<"path">>},
    {"rgba", at_once, with_arguments<&rgba, HeldImage>},
    {"size", at_once, with_arguments<&size, HeldImage>},
};

}  // namespace

Plugin image_area() {
  return build_or_exit(plugin_over_table(area_name, commands));
}

}  // namespace trellis::areas
