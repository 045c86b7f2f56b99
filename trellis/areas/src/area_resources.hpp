#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "trellis/app_handle.hpp"
#include "trellis/argument_reader.hpp"
#include "trellis/invocation.hpp"
#include "trellis/resource_table.hpp"

namespace trellis::areas {

// The resource that `rid` names, when it is a T (`what`: "an image", "a tray icon"); the error is
// the call's answer.
template <class T>
std::expected<std::shared_ptr<T>, std::string> read_resource(const Invocation& call,
                                                             const CommandArgs& args,
                                                             std::string_view what) {
  auto rid = args.required_u32("rid");
  if (!rid) return std::unexpected(std::move(rid.error().text));
  const ResourceTable& table = call.webview.app.resources();
  auto resource = table.find(*rid);
  if (!resource) return std::unexpected("no resource of id " + std::to_string(*rid));
  auto typed = std::dynamic_pointer_cast<T>(resource);
  if (!typed)
    return std::unexpected("resource " + std::to_string(*rid) + " is not " + std::string(what));
  return typed;
}

}  // namespace trellis::areas
