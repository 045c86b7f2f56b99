/*
 * Exercises the image, resources and tray areas through a headless application whose image decoder
 * is replaced by a stub. png builds PNG headers of chosen sizes, and bytes_args sends bytes as a
 * JSON list of numbers. ResourceAreasTest points HOME at a per-process tree, so the application's
 * data directory lies inside it, and the stub records the bytes it receives in `decoded`. The
 * tests check image creation and refusals, the shared pixel budget, which files from_path may
 * read, a link swapped in during reads, and tray icons found by id.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "test_context.hpp"
#include "trellis/headless/command_case.hpp"
#include "trellis/headless/headless_app.hpp"
#include "trellis/image_budget.hpp"
#include "trellis/invoke_body.hpp"
#include "trellis/resource_table.hpp"

namespace trellis {
namespace {

using headless::answers;
using headless::fails;
using headless::HeadlessApp;

// The start of a PNG file that declares `width` x `height` (its signature and IHDR chunk, whose
// CRC no reader here checks), then `rest`, which stands for the image data.
std::string png(std::uint32_t width, std::uint32_t height, std::string_view rest = "IDAT") {
  std::string bytes = "\x89PNG\r\n\x1a\n";
  // Writes the value most significant byte first, so 13 becomes the bytes 0, 0, 0, 13.
  const auto big_endian = [&](std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift & 0xff);
  };
  // The IHDR chunk's data is 13 bytes: 4 for the width, 4 for the height and the 5 that follow.
  big_endian(13);
  bytes += "IHDR";
  big_endian(width);
  big_endian(height);
  bytes += std::string("\x08\x06\x00\x00\x00", 5) + std::string(4, '\0');
  // png(1, 1, "") is 33 bytes (8 + 4 + 4 + 13 + 4). The stub decoder treats anything this long or
  // shorter as holding no image.
  return bytes + std::string(rest);
}

std::string bytes_args(std::string_view bytes) {
  Json list = Json::array();
  // Going through unsigned char makes each byte 0 to 255, so the first signature byte is sent as
  // 137, not as a negative number.
  for (unsigned char byte : bytes) list.push_back(byte);
  return Json{{"bytes", list}}.dump();
}

class ResourceAreasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root =
        std::filesystem::temp_directory_path() / ("trellis-images-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    ::setenv("HOME", root.c_str(), 1);
    // Unset so the defaults under HOME apply.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
      ::unsetenv(name);
    auto started =
        HeadlessApp::start(testing::builder_with_areas(), testing::context_with_main_window());
    ASSERT_TRUE(started) << started.error().text();
    app.emplace(std::move(*started));
    // Decodes a PNG's bytes to one pixel holding the first byte, whatever the size its header
    // declares, and keeps what it was given; bytes that end with the header hold no image.
    app->runtime().image_decoder =
        [this](std::span<const std::uint8_t> bytes) -> std::expected<DecodedImage, Error> {
      // Keeps what it was given, so tests can tell whether a refused image ever reached the
      // decoder.
      decoded.assign(bytes.begin(), bytes.end());
      if (bytes.size() <= png(1, 1, "").size())
        return std::unexpected(Error("the image cannot be decoded: no image data"));
      // The pixel's red is the first byte, 137 for every png() output, as the rgba answers show.
      return DecodedImage{{bytes[0], 0, 0, 255}, 1, 1};
    };
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  InvokeResponse call(const std::string& key, const std::string& args = "{}") {
    return app->call({key, headless::json_payload(args)});
  }
  std::filesystem::path write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string path_args(const std::filesystem::path& path) {
    return Json{{"path", path.string()}}.dump();
  }

  std::filesystem::path root;
  std::vector<std::uint8_t> decoded;
  std::optional<HeadlessApp> app;
};

// The pixels are written straight from the bytes: every byte's number as the JSON writer has it.
TEST_F(ResourceAreasTest, AnImagesRgbaAnswerHoldsEveryByteAsTheJsonWriterWritesIt) {
  Json every_byte = Json::array();
  // 256 values from 255 down to 0 fill an 8 x 8 image at 4 bytes a pixel. The rgba answer must be
  // the very same JSON text.
  for (unsigned n = 0; n < 256; ++n) every_byte.push_back(255 - n);
  Json arguments{{"rgba", every_byte}, {"width", 8}, {"height", 8}};
  ASSERT_EQ(call("plugin:image|new", write_json(arguments).value()), answers("1"));
  EXPECT_EQ(call("plugin:image|rgba", R"({"rid": 1})"), answers(write_json(every_byte).value()));
}

TEST_F(ResourceAreasTest, AnImageFromRgbaIsKeptUntilClosed) {
  // 8 bytes is 2 x 1 pixels at 4 bytes each.
  EXPECT_EQ(call("plugin:image|new", R"({"rgba": [1,2,3,4,5,6,7,8], "width": 2, "height": 1})"),
            answers("1"));
  EXPECT_EQ(call("plugin:image|size", R"({"rid": 1})"), answers(R"({"height":1,"width":2})"));
  EXPECT_EQ(call("plugin:image|rgba", R"({"rid": 1})"), answers("[1,2,3,4,5,6,7,8]"));
  EXPECT_EQ(call("plugin:resources|close", R"({"rid": 1})"), answers("null"));
  EXPECT_EQ(call("plugin:image|size", R"({"rid": 1})"), fails("no resource of id 1"));
  // A second close of the same id fails.
  EXPECT_EQ(call("plugin:resources|close", R"({"rid": 1})"), fails("no resource of id 1"));
  // A closed id is not given out again.
  EXPECT_EQ(call("plugin:image|new", R"({"rgba": [0,0,0,0], "width": 1, "height": 1})"),
            answers("2"));
}

TEST_F(ResourceAreasTest, RgbaThatDoesNotFitItsSizeIsRefused) {
  const std::pair<std::string, InvokeResponse> rows[] = {
      {R"({"rgba": [1,2,3,4], "width": 2, "height": 1})",
       fails("the RGBA data holds 4 bytes, not 4 for each of the 2 x 1 pixels")},
      {R"({"rgba": [1,2,3,4,5], "width": 1, "height": 1})",
       fails("the RGBA data holds 5 bytes, not 4 for each of the 1 x 1 pixels")},
      // 4 bytes for each of 2^62 pixels is 2^64, which wraps to 0 in 64-bit arithmetic.
      {R"({"rgba": [], "width": 2147483648, "height": 2147483648})",
       fails("the RGBA data holds 0 bytes, not 4 for each of the 2147483648 x 2147483648 pixels")},
      {R"({"rgba": [], "width": 0, "height": 5})",
       fails("an image is at least 1 pixel wide and high")},
      {R"({"rgba": [1,2,256,4], "width": 1, "height": 1})",
       fails("invalid args `rgba` for command `new`: invalid value: integer `256`, expected u8")},
      {R"({"rgba": [-1,2,3,4], "width": 1, "height": 1})",
       fails("invalid args `rgba` for command `new`: invalid value: integer `-1`, expected u8")},
      {R"({"rgba": [1.5,2,3,4], "width": 1, "height": 1})",
       fails("invalid args `rgba` for command `new`: invalid type: floating point `1.5`, expected "
             "u8")},
      {R"({"rgba": "AAAA", "width": 1, "height": 1})",
       fails("invalid args `rgba` for command `new`: invalid type: string \"AAAA\", expected a "
             "sequence")},
      {R"({"rgba": [1,2,3,4], "height": 1})",
       fails("invalid args `width` for command `new`: command new missing required key width")},
  };
  // None of these rows made an image, so id 1 still does not exist afterwards.
  for (const auto& [args, answer] : rows) EXPECT_EQ(call("plugin:image|new", args), answer) << args;
  EXPECT_EQ(call("plugin:image|size", R"({"rid": 1})"), fails("no resource of id 1"));
}

TEST_F(ResourceAreasTest, EncodedBytesGoToTheRuntimesDecoder) {
  // 33 header bytes plus "IDAT" is more than the stub's limit, so the stub decodes it.
  const std::string bytes = png(1, 1);
  EXPECT_EQ(call("plugin:image|from_bytes", bytes_args(bytes)), answers("1"));
  EXPECT_EQ(decoded, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  EXPECT_EQ(call("plugin:image|rgba", R"({"rid": 1})"), answers("[137,0,0,255]"));
  EXPECT_EQ(call("plugin:image|from_bytes", bytes_args(png(1, 1, ""))),
            fails("the image cannot be decoded: no image data"));
  // With no decoder, from_bytes fails instead of answering.
  app->runtime().image_decoder = nullptr;
  EXPECT_EQ(call("plugin:image|from_bytes", bytes_args(bytes)),
            fails("the headless runtime decodes no images"));
}

// What a PNG's header declares is checked before any byte is decoded.
TEST_F(ResourceAreasTest, APngHeaderIsCheckedBeforeTheBytesAreDecoded) {
  // 4097 x 4096 is 16781312 pixels, over 4096 x 4096 = 16777216. The 20-byte prefix ends right
  // after the width, inside the IHDR data.
  const std::pair<std::string, std::string> rows[] = {
      {"GIF89a\x01\x00\x01\x00", "the image cannot be decoded: only PNG images are read"},
      {png(4097, 4096),
       "the image cannot be decoded: it is 4097 x 4096 pixels, more than 16777216"},
      {png(0, 1),
       "the image cannot be decoded: its PNG header is malformed: it declares 0 x 1 "
       "pixels; a side is 1 to 2147483647"},
      {png(1, 1).substr(0, 20),
       "the image cannot be decoded: its PNG header is malformed: it ends within its IHDR chunk"},
  };
  for (const auto& [bytes, refusal] : rows) {
    EXPECT_EQ(call("plugin:image|from_bytes", bytes_args(bytes)), fails(refusal)) << refusal;
  }
  // from_path applies the same header check to a file inside the data directory, here one
  // declaring 1 x 2^30 pixels.
  const auto data = root / ".local/share/example.corvane.desktop";
  EXPECT_EQ(
      call("plugin:image|from_path", path_args(write_file(data / "big.png", png(1, 1 << 30)))),
      fails("the image cannot be decoded: it is 1 x 1073741824 pixels, more than 16777216"));
  EXPECT_TRUE(decoded.empty()) << "no refused image reached the decoder";
  // Refused images hold no share of the pixel budget.
  EXPECT_EQ(app->handle().image_budget().held(), 0u);
}

// Four images of the largest size spend the budget. A further image is refused before it is
// decoded, however it is made, until one is closed; one that fails to decode gives its share back.
TEST_F(ResourceAreasTest, TheImagesHeldShareOneBudgetOfPixels) {
  // Each image is 16777216 pixels, so four of them fill max_held_image_pixels, 67108864.
  const std::string largest = png(4096, 4096);
  for (int i = 1; i <= 4; ++i)
    EXPECT_EQ(call("plugin:image|from_bytes", bytes_args(largest)), answers(std::to_string(i)));
  EXPECT_EQ(app->handle().image_budget().held(), max_held_image_pixels);

  // Cleared so the check below sees only calls made once the budget is full.
  decoded.clear();
  const auto data = root / ".local/share/example.corvane.desktop";
  const std::pair<std::string, std::string> refused[] = {
      {"plugin:image|from_bytes", bytes_args(largest)},
      {"plugin:image|from_path", path_args(write_file(data / "large.png", largest))},
      {"plugin:image|new", R"({"rgba": [0,0,0,0], "width": 1, "height": 1})"},
  };
  for (const auto& [key, args] : refused) {
    // from_bytes and from_path are counted by their header's 16777216 pixels, and new by its 1 x
    // 1.
    const std::string pixels = key == "plugin:image|new" ? "1" : "16777216";
    EXPECT_EQ(call(key, args), fails("the images held would have more than 67108864 pixels "
                                     "together with this one's " +
                                     pixels + ": close one first"))
        << key;
  }
  EXPECT_TRUE(decoded.empty()) << "no image beyond the budget reached the decoder";

  EXPECT_EQ(call("plugin:resources|close", R"({"rid": 2})"), answers("null"));
  // Closing id 2 frees its 16777216 pixels.
  EXPECT_EQ(app->handle().image_budget().held(), 3 * max_image_pixels);
  // The header passes the budget check, the stub fails for lack of data, and the reserved share is
  // returned, so `held` stays at three images.
  EXPECT_EQ(call("plugin:image|from_bytes", bytes_args(png(4096, 4096, ""))),
            fails("the image cannot be decoded: no image data"));
  EXPECT_EQ(app->handle().image_budget().held(), 3 * max_image_pixels);
  // Refused and failed calls took no ids, so this one is 5. It fills the budget again, so the
  // 1-pixel new below fails.
  EXPECT_EQ(call("plugin:image|from_path", path_args(data / "large.png")), answers("5"));
  EXPECT_EQ(call("plugin:image|new", R"({"rgba": [0,0,0,0], "width": 1, "height": 1})"),
            fails("the images held would have more than 67108864 pixels together with this one's "
                  "1: close one first"));

  // What the table drops, as at the application's end, gives its pixels back too.
  app->handle().resources().clear();
  // Clearing the table gives back every image's pixels.
  EXPECT_EQ(app->handle().image_budget().held(), 0u);
  // Ids keep counting after the clear, so this is 6, not 1.
  EXPECT_EQ(call("plugin:image|new", R"({"rgba": [0,0,0,0], "width": 1, "height": 1})"),
            answers("6"));
}

TEST_F(ResourceAreasTest, ImageFilesAreReadFromTheApplicationsDirectoriesOnly) {
  const auto data = root / ".local/share/example.corvane.desktop";
  const auto inside = write_file(data / "icons/tray.png", png(1, 1, "inside"));
  EXPECT_EQ(call("plugin:image|from_path", path_args(inside)), answers("1"));
  EXPECT_EQ(std::string(decoded.begin(), decoded.end()), png(1, 1, "inside"));
  // After the "..", the path is .cache/<identifier>/x.png inside the cache directory. It therefore
  // counts as inside and fails only because no such file exists.
  EXPECT_EQ(
      call("plugin:image|from_path",
           path_args(root / ".cache/example.corvane.desktop/../example.corvane.desktop/x.png")),
      fails("the image file `" +
            (root / ".cache/example.corvane.desktop/../example.corvane.desktop/x.png").string() +
            "` cannot be read: No such file or directory"));

  const auto outside = write_file(root / "Pictures/private.png", png(1, 1, "private"));
  // A link inside the data directory that points outside it.
  std::filesystem::create_symlink(outside, data / "link.png");
  // Refused by where the path really leads: the outside file itself, ".." climbing out, the link,
  // and a sibling that only shares a name prefix.
  const std::filesystem::path refused[] = {
      outside,
      data / "../../../Pictures/private.png",
      data / "link.png",
      // A sibling whose name begins with the application's.
      write_file(root / ".local/share/example.corvane.desktop-evil/x.png", "x"),
  };
  for (const auto& path : refused) {
    EXPECT_EQ(
        call("plugin:image|from_path", path_args(path)),
        fails("the image file `" + path.string() + "` is outside the application's directories"))
        << path;
  }
  // A directory inside is refused as not a file. A relative path is refused as not absolute.
  EXPECT_EQ(call("plugin:image|from_path", path_args(data / "icons")),
            fails("the image file `" + (data / "icons").string() + "` is not a file"));
  EXPECT_EQ(call("plugin:image|from_path", R"({"path": "icons/tray.png"})"),
            fails("the image file `icons/tray.png` is not an absolute path"));
  // `decoded` still holds the one accepted file's bytes, so none of the refused paths reached the
  // decoder.
  EXPECT_EQ(std::string(decoded.begin(), decoded.end()), png(1, 1, "inside"));
}

// An image file is read whole, so it may be as large as a call's body and no larger.
TEST_F(ResourceAreasTest, AnImageFileBeyondTheBodyLimitIsRefused) {
  const auto data = root / ".local/share/example.corvane.desktop";
  const std::string header = png(1, 1, "");
  // The header plus filler is exactly max_invoke_body_bytes, which the limit still accepts.
  const auto largest = write_file(data / "largest.png",
                                  header + std::string(max_invoke_body_bytes - header.size(), 'x'));
  EXPECT_EQ(call("plugin:image|from_path", path_args(largest)), answers("1"));
  // The whole file reached the decoder.
  EXPECT_EQ(decoded.size(), max_invoke_body_bytes);
  const auto beyond = write_file(
      data / "beyond.png", header + std::string(max_invoke_body_bytes + 1 - header.size(), 'x'));
  EXPECT_EQ(call("plugin:image|from_path", path_args(beyond)),
            fails("the image file `" + beyond.string() + "` is larger than 16 MiB"));
}

// Another process swaps the file under the name for a link to a file outside, and back, while the
// page reads it: no read returns the outside file's bytes.
TEST_F(ResourceAreasTest, ALinkSwappedInAfterTheNameWasCheckedIsNotFollowed) {
  const auto data = root / ".local/share/example.corvane.desktop";
  const auto name = data / "swapped.png";
  const auto outside = write_file(root / "Pictures/private.png", png(1, 1, "private"));
  write_file(name, png(1, 1, "inside"));
  std::atomic<bool> stop = false;
  // Each round writes either a link to the outside file or a fresh regular file under next-0 or
  // next-1, then renames it over `name`. The name thus flips between the two without ever being
  // absent.
  std::thread swapper([&] {
    for (int round = 0; !stop; ++round) {
      const auto next = data / ("next-" + std::to_string(round % 2));
      if (round % 2 == 0) {
        std::filesystem::create_symlink(outside, next);
      } else {
        std::ofstream(next, std::ios::binary) << png(1, 1, "inside");
      }
      std::filesystem::rename(next, name);
    }
  });
  const std::string quoted = "the image file `" + name.string() + "`";
  // Which of the two refusals appears depends on where in the call the swap lands.
  const InvokeResponse refusals[] = {
      fails(quoted + " is outside the application's directories"),
      fails(quoted + " cannot be read: Too many levels of symbolic links"),
  };
  int leaked = 0;
  // 3000 reads give the swapper many chances to land between the name check and the read.
  for (int i = 0; i < 3000; ++i) {
    decoded.clear();
    const InvokeResponse answer = call("plugin:image|from_path", path_args(name));
    if (answer.ok) {
      // Counts successful reads whose bytes were not the inside file's.
      leaked += std::string(decoded.begin(), decoded.end()) != png(1, 1, "inside");
    } else {
      EXPECT_TRUE(std::ranges::count(refusals, answer)) << answer.json;
    }
  }
  // The thread is stopped and joined before the count is checked and before TearDown removes the
  // tree.
  stop = true;
  swapper.join();
  EXPECT_EQ(leaked, 0);
}

TEST_F(ResourceAreasTest, TrayIconsAreRecordsFoundByTheirIds) {
  // Answers [resource id, tray id]. Without options the id is "tray-" followed by the resource id.
  EXPECT_EQ(call("plugin:tray|new", "{}"), answers(R"([1,"tray-1"])"));
  EXPECT_EQ(call("plugin:tray|new", R"({"options": {"id": "main", "tooltip": "Corvane"}})"),
            answers(R"([2,"main"])"));
  // An explicit id that an icon already has is refused.
  EXPECT_EQ(call("plugin:tray|new", R"({"options": {"id": "main"}})"),
            fails("a tray icon with the id `main` exists"));
  EXPECT_EQ(call("plugin:tray|new", R"({"options": {"id": 7}})"),
            fails("invalid args `options` for command `new`: `id`: invalid type: integer `7`, "
                  "expected a string"));
  // get_by_id answers the resource id, or null when no icon has that id.
  EXPECT_EQ(call("plugin:tray|get_by_id", R"({"id": "main"})"), answers("2"));
  EXPECT_EQ(call("plugin:tray|get_by_id", R"({"id": "nope"})"), answers("null"));

  const char* setters[] = {"set_icon",
                           "set_menu",
                           "set_tooltip",
                           "set_title",
                           "set_visible",
                           "set_temp_dir_path",
                           "set_icon_as_template",
                           "set_icon_with_as_template",
                           "set_show_menu_on_left_click"};
  ASSERT_EQ(call("plugin:image|new", R"({"rgba": [0,0,0,0], "width": 1, "height": 1})"),
            answers("3"));
  for (const char* setter : setters) {
    const std::string key = std::string("plugin:tray|") + setter;
    // Each setter accepts a tray with a null value and answers null. An image id and an unknown id
    // fail.
    EXPECT_EQ(call(key, R"({"rid": 2, "value": null})"), answers("null")) << setter;
    EXPECT_EQ(call(key, R"({"rid": 3})"), fails("resource 3 is not a tray icon")) << setter;
    EXPECT_EQ(call(key, R"({"rid": 9})"), fails("no resource of id 9")) << setter;
  }
  // The converse holds too: image commands refuse a tray.
  EXPECT_EQ(call("plugin:image|rgba", R"({"rid": 2})"), fails("resource 2 is not an image"));

  EXPECT_EQ(call("plugin:tray|remove_by_id", R"({"id": "main"})"), answers("null"));
  EXPECT_EQ(call("plugin:tray|get_by_id", R"({"id": "main"})"), answers("null"));
  EXPECT_EQ(call("plugin:tray|set_title", R"({"rid": 2})"), fails("no resource of id 2"));
  // Removing an id no icon has answers null, not a failure.
  EXPECT_EQ(call("plugin:tray|remove_by_id", R"({"id": "main"})"), answers("null"));
  // Any resource closes through the resources area.
  EXPECT_EQ(call("plugin:resources|close", R"({"rid": 1})"), answers("null"));
  // Closing through the resources area also drops the icon from get_by_id.
  EXPECT_EQ(call("plugin:tray|get_by_id", R"({"id": "tray-1"})"), answers("null"));
}

// A tray icon is found by its id however it came by it; of two with one id, the first made, until
// it is gone.
TEST_F(ResourceAreasTest, ATrayIdFindsTheFirstIconThatHasIt) {
  EXPECT_EQ(call("plugin:tray|new", R"({"options": {"id": "tray-2"}})"),
            answers(R"([1,"tray-2"])"));
  // The generated id "tray-2" is not refused even though icon 1 already has it.
  EXPECT_EQ(call("plugin:tray|new", "{}"), answers(R"([2,"tray-2"])"));
  // An empty id is accepted once. The second icon asking for it is refused.
  EXPECT_EQ(call("plugin:tray|new", R"({"options": {"id": ""}})"), answers(R"([3,""])"));
  EXPECT_EQ(call("plugin:tray|new", R"({"options": {"id": ""}})"),
            fails("a tray icon with the id `` exists"));
  // Of the two icons with id "tray-2", the first made answers.
  EXPECT_EQ(call("plugin:tray|get_by_id", R"({"id": "tray-2"})"), answers("1"));
  EXPECT_EQ(call("plugin:tray|get_by_id", R"({"id": ""})"), answers("3"));
  EXPECT_EQ(call("plugin:resources|close", R"({"rid": 1})"), answers("null"));
  // Once icon 1 is closed, the other icon with that id is found.
  EXPECT_EQ(call("plugin:tray|get_by_id", R"({"id": "tray-2"})"), answers("2"));
  EXPECT_EQ(call("plugin:tray|remove_by_id", R"({"id": "tray-2"})"), answers("null"));
  EXPECT_EQ(call("plugin:tray|get_by_id", R"({"id": "tray-2"})"), answers("null"));
  app->handle().resources().clear();
  EXPECT_EQ(call("plugin:tray|get_by_id", R"({"id": ""})"), answers("null"));
  // Clearing freed the empty id, and resource ids go on at 4.
  EXPECT_EQ(call("plugin:tray|new", R"({"options": {"id": ""}})"), answers(R"([4,""])"));
}

}  // namespace
}  // namespace trellis
