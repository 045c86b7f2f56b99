#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <system_error>

namespace corvane_os_lib::detail {

// Creates or truncates the file and writes all bytes. Made for a directory that other users share:
// a new file is readable by its owner only, a symbolic link at the name is not followed, and
// anything but a regular file at the name (a planted FIFO would block the writer) is refused.
std::expected<void, std::error_code> write_owner_only_file(const std::string& path,
                                                           std::string_view bytes);

}  // namespace corvane_os_lib::detail
