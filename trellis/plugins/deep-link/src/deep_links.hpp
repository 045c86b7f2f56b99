#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "trellis/app_handle.hpp"

namespace trellis::plugins::deep_link {

// The plug-in's state in managed state: its schemes, the desktop entry that handles them, and the
// current links, which the run-event hook (main thread) writes and commands (worker threads) read.
class DeepLinks {
 public:
  DeepLinks(std::vector<std::string> schemes, std::string desktop_id);

  const std::vector<std::string>& schemes() const { return schemes_; }
  const std::string& desktop_id() const { return desktop_id_; }
  bool is_configured(std::string_view scheme) const;

  // The last list of links the application was opened with; nullopt before any.
  std::optional<std::vector<std::string>> current() const;

  // The system opened the application with `urls`. Keeps those of the plug-in's schemes; emits
  // them to the page, unless no page has loaded yet (then they wait for page_loaded), and then
  // records them as current. Main thread.
  void opened(const AppHandle& app, const std::vector<std::string>& urls) const;
  // A page finished loading: emits what arrived before. Main thread.
  void page_loaded(const AppHandle& app) const;

 private:
  struct Links {
    std::mutex mutex;
    std::optional<std::vector<std::string>> current;
    bool page_loaded = false;
    std::vector<std::vector<std::string>> held;
  };

  std::vector<std::string> schemes_;
  std::string desktop_id_;
  std::shared_ptr<Links> links_ = std::make_shared<Links>();
};

}  // namespace trellis::plugins::deep_link
