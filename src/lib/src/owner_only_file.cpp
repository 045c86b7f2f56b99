#include "owner_only_file.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "trellis/unique_fd.hpp"

namespace corvane_os_lib::detail {
namespace {

using trellis::UniqueFd;

std::error_code last_error() {
  return {errno, std::system_category()};
}

std::error_code os_error(int error) {
  return {error, std::system_category()};
}

// The error that opening the name for writing gives for what is there: a link is not followed, a
// FIFO without a reader would block the writer. A regular file is replaced.
std::optional<std::error_code> refusal_for(mode_t mode) {
  if (S_ISREG(mode)) return std::nullopt;
  if (S_ISLNK(mode)) return os_error(ELOOP);
  if (S_ISDIR(mode)) return os_error(EISDIR);
  if (S_ISFIFO(mode) || S_ISSOCK(mode)) return os_error(ENXIO);
  return os_error(EINVAL);
}

std::expected<std::string, std::error_code> unguessable_name() {
  std::uint8_t random[8];
  for (std::size_t got = 0; got < sizeof random;) {
    const ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_error());
    }
    got += static_cast<std::size_t>(n);
  }
  constexpr char digits[] = "0123456789abcdef";
  // Of fixed length, so that a target name that fits also leaves room for this one.
  std::string name = ".calendar-";
  for (const std::uint8_t byte : random) {
    name.push_back(digits[byte >> 4]);
    name.push_back(digits[byte & 0xf]);
  }
  name += ".tmp";
  return name;
}

std::error_code write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

std::expected<void, std::error_code> write_owner_only_file(const std::string& path,
                                                           std::string_view bytes) {
  const std::size_t slash = path.rfind('/');
  const std::string directory_name = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Both names are taken in this one directory, whatever happens to its path meanwhile.
  const UniqueFd directory(::open(directory_name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!directory.valid()) return std::unexpected(last_error());

  // Only chooses the answer: whatever is under the name by the time of the rename is replaced as
  // an entry of the directory, never opened.
  struct stat present {};
  if (::fstatat(directory.get(), name.c_str(), &present, AT_SYMLINK_NOFOLLOW) == 0) {
    if (const auto refused = refusal_for(present.st_mode)) return std::unexpected(*refused);
  } else if (errno != ENOENT) {
    return std::unexpected(last_error());
  }

  std::string temporary;
  UniqueFd file;
  // A name taken already (by chance, or planted) is drawn again.
  for (int attempt = 0; attempt < 8 && !file.valid(); ++attempt) {
    auto drawn = unguessable_name();
    if (!drawn) return std::unexpected(drawn.error());
    temporary = std::move(*drawn);
    const int fd =
        ::openat(directory.get(), temporary.c_str(),
                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0 && errno != EEXIST) return std::unexpected(last_error());
    file = UniqueFd(fd);
  }
  if (!file.valid()) return std::unexpected(os_error(EEXIST));

  std::error_code failure = write_all(file.get(), bytes);
  if (const auto closed = file.close(); !failure) failure = closed;
  if (!failure &&
      ::renameat(directory.get(), temporary.c_str(), directory.get(), name.c_str()) != 0)
    failure = last_error();
  if (failure) {
    ::unlinkat(directory.get(), temporary.c_str(), 0);
    return std::unexpected(failure);
  }
  return {};
}

}  // namespace corvane_os_lib::detail
