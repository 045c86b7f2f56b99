#include "corvane_os_lib/calendar_file.hpp"

#include <optional>
#include <string>

#include "owner_only_file.hpp"
#include "trellis/app_paths.hpp"
#include "trellis/plugins/opener/opener.hpp"

namespace corvane_os_lib {
namespace {

bool kept(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

std::string join(std::string directory, std::string_view name) {
  if (!directory.empty() && directory.back() != '/') directory.push_back('/');
  directory.append(name);
  return directory;
}

}  // namespace

std::string filter_file_name(std::string_view wished) {
  // Every byte of a UTF-8 sequence beyond ASCII is 0x80 or above, so filtering bytes drops exactly
  // the characters outside ASCII.
  std::string filtered;
  for (const char c : wished) {
    if (kept(static_cast<unsigned char>(c))) filtered.push_back(c);
  }
  return filtered;
}

std::string choose_file_name(std::string filtered) {
  constexpr std::string_view suffix = ".ics";
  if (filtered.size() > suffix.size() && filtered.ends_with(suffix)) return filtered;
  return std::string(default_calendar_file_name);
}

std::expected<void, std::string> save_and_open_ics(const trellis::AppHandle& app,
                                                   std::string content, std::string filename) {
  const std::string path =
      join(trellis::temporary_directory(), choose_file_name(filter_file_name(filename)));
  if (auto written = detail::write_owner_only_file(path, content); !written) {
    return std::unexpected(written.error().message());
  }
  // The path goes over as its bytes: the opener hands it to the system unchanged.
  auto opened = trellis::plugins::opener::opener(app).open_path(path, std::nullopt);
  if (!opened) return std::unexpected(opened.error().text());
  return {};
}

}  // namespace corvane_os_lib
