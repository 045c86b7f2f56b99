#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "trellis/app_handle.hpp"

namespace corvane_os_lib {

inline constexpr std::string_view default_calendar_file_name = "corvane-appointment.ics";

// Keeps only the ASCII letters, digits, '-', '.' and '_' of a wished file name, in order.
std::string filter_file_name(std::string_view wished);

// The filtered name when it is longer than ".ics" and ends with it (letter case counts), else the
// default name.
std::string choose_file_name(std::string filtered);

// Writes the calendar text under the chosen name in the process's temporary directory
// (trellis::temporary_directory), replacing a file of that name, and hands the file to the
// desktop's default application. The error is the text the page receives. The file stays,
// whatever the outcome.
std::expected<void, std::string> save_and_open_ics(const trellis::AppHandle& app,
                                                   std::string content, std::string filename);

}  // namespace corvane_os_lib
