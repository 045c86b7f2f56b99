#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <system_error>

namespace corvane_os_lib::detail {

// Puts a file holding `bytes` under the name `path`, replacing what is there. Made for a directory
// that other users share: the bytes go into a new file that only its owner can read, created
// beside the target under a name no one can guess, which then takes the target's name. So nothing
// already under the name is ever written: not a file of another user, not a hard link to one, not
// what a symbolic link points at. A symbolic link, a directory, a FIFO or a socket under the name
// is refused all the same, as writing through the name would have refused it. On failure nothing
// is left of the new file.
std::expected<void, std::error_code> write_owner_only_file(const std::string& path,
                                                           std::string_view bytes);

}  // namespace corvane_os_lib::detail
