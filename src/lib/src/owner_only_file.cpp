#include "owner_only_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace corvane_os_lib::detail {
namespace {

std::error_code last_error() {
  return {errno, std::system_category()};
}

class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now, so that a failing close (a delayed write error) is reported.
  std::error_code close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? std::error_code() : last_error();
  }

 private:
  int fd_;
};

}  // namespace

std::expected<void, std::error_code> write_owner_only_file(const std::string& path,
                                                           std::string_view bytes) {
  // O_NONBLOCK makes opening a FIFO without a reader fail instead of waiting for one.
  UniqueFd file(::open(path.c_str(),
                       O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                       S_IRUSR | S_IWUSR));
  if (!file.valid()) return std::unexpected(last_error());
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return std::unexpected(last_error());
  if (!S_ISREG(status.st_mode)) {
    return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  }
  while (!bytes.empty()) {
    const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_error());
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (const auto closed = file.close()) return std::unexpected(closed);
  return {};
}

}  // namespace corvane_os_lib::detail
