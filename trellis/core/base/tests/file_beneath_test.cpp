/*
 * Tests open_beneath and open_beneath_by_walk on the same tree, through a Bool parameter that
 * picks one for each instantiation. SetUp builds a fresh temporary tree: a root holding files, a
 * subdirectory, and symlinks pointing inside and outside it. It then opens the root with O_PATH,
 * and TearDown removes the whole tree. Each name either opens and reads back its file's contents
 * or is refused with one exact error code.
 */
#include "trellis/file_beneath.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace trellis {
namespace {

namespace fs = std::filesystem;

// Reads until end of file or a read error; a failing read ends the loop with what was read so far.
std::string read_all(int fd) {
  std::string bytes;
  char chunk[256];
  ssize_t got;
  while ((got = ::read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, chunk + got);
  return bytes;
}

// A root holding a file, a directory and links of each kind, beside a file outside it.
class FileBeneath : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so the buffer must be writable, and
    // afterwards it names the directory.
    std::string pattern = (fs::temp_directory_path() / "file-beneath-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    top_ = pattern;
    const fs::path root = top_ / "root";
    fs::create_directories(root / "sub");
    std::ofstream(root / "file.png") << "inside";
    std::ofstream(root / "sub" / "deep.png") << "deep";
    std::ofstream(top_ / "outside.png") << "outside";
    fs::create_symlink(top_ / "outside.png", root / "out-link.png");
    fs::create_symlink("file.png", root / "in-link.png");
    fs::create_directory_symlink("sub", root / "sub-link");
    // up-link points at the temporary top, above the root, so following it would leave the root.
    fs::create_directory_symlink(top_, root / "up-link");
    root_fd_ = UniqueFd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(root_fd_.valid());
  }
  void TearDown() override { fs::remove_all(top_); }

  std::expected<UniqueFd, std::error_code> open(const fs::path& relative) const {
    return GetParam() ? open_beneath(root_fd_.get(), relative, O_RDONLY)
                      : open_beneath_by_walk(root_fd_.get(), relative, O_RDONLY);
  }

  fs::path top_;
  UniqueFd root_fd_;
};

TEST_P(FileBeneath, OpensPlainNamesBelowTheRootOnly) {
  const std::pair<const char*, std::string> opened[] = {
      {"file.png", "inside"},
      {"sub/deep.png", "deep"},
      {"./sub//deep.png", "deep"},
  };
  for (const auto& [name, content] : opened) {
    auto file = open(name);
    ASSERT_TRUE(file) << name << ": " << file.error().message();
    EXPECT_EQ(read_all(file->get()), content) << name;
  }

  const std::pair<const char*, int> refused[] = {
      // Every link is refused, even one that stays inside.
      {"out-link.png", ELOOP},      {"in-link.png", ELOOP},
      {"sub-link/deep.png", ELOOP}, {"up-link/outside.png", ELOOP},
      {"../outside.png", EXDEV},    {"sub/../file.png", EXDEV},
      {"/etc/passwd", EXDEV},       {"absent.png", ENOENT},
      {"file.png/x", ENOTDIR},      {"", ENOENT},
  };
  for (const auto& [name, error] : refused) {
    auto file = open(name);
    ASSERT_FALSE(file) << name;
    EXPECT_EQ(file.error(), std::error_code(error, std::system_category())) << name;
  }
}

// Names the instances openat2 and walk, for the true and false parameter.
INSTANTIATE_TEST_SUITE_P(OneStepAndWalk, FileBeneath, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "openat2" : "walk"; });

}  // namespace
}  // namespace trellis
