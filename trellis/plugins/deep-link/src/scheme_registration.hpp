#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace trellis::plugins::deep_link {

// The desktop's handler of x-scheme-handler/<scheme>, as the user's default applications
// (mimeapps.list) and the installed desktop entries decide it. `desktop_id` names the
// application's own entry, such as "corvane-os.desktop". The error is the desktop's own text.
class SchemeRegistration {
 public:
  explicit SchemeRegistration(std::string desktop_id) : desktop_id_(std::move(desktop_id)) {}

  // Whether the application's entry is the scheme's default handler.
  std::expected<bool, std::string> is_registered(std::string_view scheme) const;
  // Makes the application's entry the scheme's default handler; fails when it is not installed.
  std::expected<void, std::string> register_scheme(std::string_view scheme) const;
  // Ends the application's handling of the scheme; another application's is left as it is.
  std::expected<void, std::string> unregister_scheme(std::string_view scheme) const;

 private:
  std::string desktop_id_;
};

}  // namespace trellis::plugins::deep_link
