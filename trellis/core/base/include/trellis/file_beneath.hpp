#pragma once

#include <expected>
#include <filesystem>
#include <system_error>

#include "trellis/unique_fd.hpp"

namespace trellis {

// Opens `relative` below the directory open at `root` with the open(2) `flags` (O_CLOEXEC added),
// following no symbolic link on the way and never leaving `root`, so that a link planted or
// swapped in after the caller looked at the name leads nowhere. A link anywhere on the way fails
// with ELOOP; an absolute name or a ".." component fails with EXDEV. The kernel resolves the whole
// name in one step (openat2) where it can; a kernel without openat2 gets the walk below.
std::expected<UniqueFd, std::error_code> open_beneath(int root,
                                                      const std::filesystem::path& relative,
                                                      int flags);

// The same, one component at a time, each opened with O_NOFOLLOW.
std::expected<UniqueFd, std::error_code> open_beneath_by_walk(int root,
                                                              const std::filesystem::path& relative,
                                                              int flags);

}  // namespace trellis
