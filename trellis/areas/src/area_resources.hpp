#pragma once

#include <expected>
#include <memory>
#include <string>

#include "trellis/app_handle.hpp"
#include "trellis/command_arguments.hpp"
#include "trellis/resource_table.hpp"

namespace trellis::areas {

// The argument kind of the resource that `rid` names, which must be a T (`What`: "an image",
// "a tray icon").
template <class T, ArgumentKey What>
struct held_resource {
  static std::expected<std::shared_ptr<T>, CommandError> read(const CommandCall& call) {
    auto rid = call.args.required_u32("rid");
    if (!rid) return std::unexpected(std::move(rid.error()));
    auto resource = call.webview.app.resources().find(*rid);
    if (!resource)
      return std::unexpected(CommandError("no resource of id " + std::to_string(*rid)));
    auto typed = std::dynamic_pointer_cast<T>(resource);
    if (!typed) {
      return std::unexpected(
          CommandError("resource " + std::to_string(*rid) + " is not " + std::string(What.view())));
    }
    return typed;
  }
};

}  // namespace trellis::areas
