/*
 * Builds, once per process, a temporary XDG desktop whose one application is a shell script that
 * appends its argument to opened.txt. It then points the process's XDG and D-Bus variables at that
 * desktop. records and wait_for read the file back so tests can see what was launched. The
 * function-local static's destructor removes the whole directory at exit.
 */
#include "test_desktop.hpp"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace trellis::plugins::opener::test_support {
namespace {

namespace fs = std::filesystem;

// Parent directories are created first, and a failed write throws, which the constructor lets
// escape from get().
void write_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// GIO types an empty file by sniffing, which gives text/plain whatever the name's suffix.
constexpr const char* handled_types[] = {
    "text/calendar",          "text/plain",
    "inode/directory",        "x-scheme-handler/http",
    "x-scheme-handler/https", "x-scheme-handler/mailto",
    "x-scheme-handler/tel",
};

}  // namespace

TestDesktop::TestDesktop() {
  std::string pattern = (fs::temp_directory_path() / "corvane-desktop-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so it writes through pattern.data().
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  record_ = root_ / "opened.txt";

  const fs::path recorder = root_ / "bin" / "record-opened";
  // printf '%s' prints the argument without interpreting it; the record path is single-quoted into
  // the script.
  write_file(recorder, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record_.string() + "'\n");
  // owner_all gives the owner execute permission, which the launcher needs in order to run the
  // script.
  fs::permissions(recorder, fs::perms::owner_all);

  std::string mime_types;
  std::string defaults = "[Default Applications]\n";
  // Builds, for example, "text/calendar;text/plain;…" for MimeType and one
  // "type=corvane-test-handler.desktop" line per type.
  for (const char* type : handled_types) {
    mime_types += std::string(type) + ";";
    defaults += std::string(type) + "=corvane-test-handler.desktop\n";
  }
  write_file(root_ / "data" / "applications" / "corvane-test-handler.desktop",
             "[Desktop Entry]\nType=Application\nName=Corvane test handler\nExec=" +
                 recorder.string() + " %u\nMimeType=" + mime_types + "\nNoDisplay=true\n");
  write_file(root_ / "config" / "mimeapps.list", defaults);

  // The system's MIME database, so that *.ics is text/calendar, without the system's applications.
  fs::create_directories(root_ / "system");
  fs::create_directories(root_ / "system-config");
  if (fs::exists("/usr/share/mime"))
    fs::create_directory_symlink("/usr/share/mime", root_ / "system" / "mime");

  setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  setenv("XDG_DATA_DIRS", (root_ / "system").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", (root_ / "system-config").c_str(), 1);
  // The MIME applications spec uses this variable to look up desktop-specific lists, so unsetting
  // it leaves only the mimeapps.list written above.
  unsetenv("XDG_CURRENT_DESKTOP");
  // No session bus: no file manager answers, and GLib does not try to start a bus.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root_ / "no-bus").string()).c_str(), 1);
}

TestDesktop::~TestDesktop() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

const TestDesktop& TestDesktop::get() {
  // Made on the first call and destroyed at process exit.
  static TestDesktop desktop;
  return desktop;
}

std::vector<std::string> TestDesktop::records() const {
  std::vector<std::string> lines;
  std::ifstream in(record_);
  // A missing record file yields an empty list.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool TestDesktop::wait_for(const std::string& line) const {
  // A 20-second deadline on the steady clock with 20 ms sleeps gives roughly a thousand reads of
  // the record at most.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < give_up) {
    if (std::ranges::count(records(), line) > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace trellis::plugins::opener::test_support
