/*
 * Opens a file below a directory descriptor without following symbolic links or leaving that
 * directory. The kernel's openat2 does this in one call; where the kernel has no openat2, a walk
 * opens each directory component with O_PATH and O_NOFOLLOW. Both roads first split the name, so
 * absolute names, ".." and empty names are refused the same way.
 */
#include "trellis/file_beneath.hpp"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace trellis {
namespace {

std::unexpected<std::error_code> failed(int error) {
  return std::unexpected(std::error_code(error, std::system_category()));
}

// The components of `relative`, or the error that open_beneath answers for it.
std::expected<std::vector<std::string>, std::error_code> components(
    const std::filesystem::path& relative) {
  // An absolute name or any ".." fails with EXDEV before anything is opened. Empty and "." parts
  // are skipped, so "a/./b" gives a and b, and a name with no other part fails with ENOENT.
  if (relative.is_absolute()) return failed(EXDEV);
  std::vector<std::string> parts;
  for (const auto& part : relative) {
    if (part.empty() || part == ".") continue;
    if (part == "..") return failed(EXDEV);
    parts.push_back(part.string());
  }
  if (parts.empty()) return failed(ENOENT);
  return parts;
}

std::expected<UniqueFd, std::error_code> opened(int fd) {
  if (fd < 0) return failed(errno);
  return UniqueFd(fd);
}

std::expected<UniqueFd, std::error_code> walk(int root, const std::vector<std::string>& parts,
                                              int flags) {
  UniqueFd directory;
  int at = root;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    // O_PATH with O_NOFOLLOW opens a link itself rather than failing, so the kind is asked after.
    auto next = opened(::openat(at, parts[i].c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!next) return next;
    struct stat status {};
    if (::fstat(next->get(), &status) != 0) return failed(errno);
    if (S_ISLNK(status.st_mode)) return failed(ELOOP);
    if (!S_ISDIR(status.st_mode)) return failed(ENOTDIR);
    // Holding the opened directory keeps `at` a valid descriptor for the next component.
    directory = std::move(*next);
    at = directory.get();
  }
  // The last part opens with the caller's flags plus O_NOFOLLOW, so a link there is not followed.
  return opened(::openat(at, parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace

std::expected<UniqueFd, std::error_code> open_beneath(int root,
                                                      const std::filesystem::path& relative,
                                                      int flags) {
  auto parts = components(relative);
  if (!parts) return std::unexpected(parts.error());
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  const long fd = ::syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how);
  if (fd >= 0) return UniqueFd(static_cast<int>(fd));
  // Only a missing openat2 (ENOSYS) falls back to the walk; any other failure, ELOOP or EXDEV
  // included, is answered as the kernel gave it.
  if (errno != ENOSYS) return failed(errno);
  return walk(root, *parts, flags);
}

std::expected<UniqueFd, std::error_code> open_beneath_by_walk(int root,
                                                              const std::filesystem::path& relative,
                                                              int flags) {
  auto parts = components(relative);
  if (!parts) return std::unexpected(parts.error());
  return walk(root, *parts, flags);
}

}  // namespace trellis
