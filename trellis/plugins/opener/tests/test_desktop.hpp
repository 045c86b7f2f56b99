#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace trellis::plugins::opener::test_support {

// A desktop whose one application, "corvane-test-handler.desktop", is the default for calendar
// files, plain text, directories and the http, https, mailto and tel schemes, and appends what it
// is given as a line to a record file: the URL, or for a local file its path. The process's XDG
// variables point at it and nowhere else. One per process, made on first use: GIO reads those
// variables once, when it is first used.
class TestDesktop {
 public:
  static const TestDesktop& get();

  TestDesktop(const TestDesktop&) = delete;
  TestDesktop& operator=(const TestDesktop&) = delete;

  // A private directory for the test's own files.
  const std::filesystem::path& root() const { return root_; }
  std::vector<std::string> records() const;
  // The handler starts a moment after the opening returns: polls the record for the line, giving
  // up after a generous while.
  bool wait_for(const std::string& line) const;

 private:
  TestDesktop();
  ~TestDesktop();
  std::filesystem::path root_;
  std::filesystem::path record_;
};

}  // namespace trellis::plugins::opener::test_support
