#include "commands.hpp"

#include <expected>

#include "notification_center.hpp"
#include "notification_options.hpp"
#include "trellis/command_error.hpp"
#include "trellis/command_table.hpp"
#include "trellis/plugins/notification/notification.hpp"

namespace trellis::plugins::notification {
namespace {

const NotificationCenter& center(const AppHandle& app) {
  return app.state<NotificationCenter>();
}

std::expected<std::int32_t, CommandError> show_from(const AppHandle& app, const CommandArgs& args) {
  auto options = args.required_record("options", &read_options);
  if (!options) return failed(std::move(options.error()));
  return center(app).show(*options);
}

CommandAnswer notify(const AppHandle& app, const CommandArgs& args) {
  auto shown = show_from(app, args);
  if (!shown) return std::unexpected(std::move(shown.error()));
  return nullptr;
}

CommandAnswer show(const AppHandle& app, const CommandArgs& args) {
  auto shown = show_from(app, args);
  if (!shown) return std::unexpected(std::move(shown.error()));
  return *shown;
}

CommandAnswer batch(const AppHandle& app, const CommandArgs& args) {
  auto all = args.required_records("notifications", &read_options);
  if (!all) return failed(std::move(all.error()));
  for (const NotificationOptions& options : *all) {
    auto shown = center(app).show(options);
    if (!shown) return std::unexpected(std::move(shown.error()));
  }
  return nullptr;
}

CommandAnswer get_active(const AppHandle& app) {
  Json active = Json::array();
  for (const ActiveNotification& open : center(app).active()) {
    active.push_back({{"id", open.id},
                      {"title", open.title},
                      {"body", open.body ? Json(*open.body) : Json(nullptr)}});
  }
  return active;
}

CommandAnswer close_ids(const AppHandle& app,
                        std::expected<std::vector<std::int32_t>, InvalidArgs> ids) {
  if (!ids) return failed(std::move(ids.error()));
  auto cancelled = center(app).cancel(*ids);
  if (!cancelled) return std::unexpected(std::move(cancelled.error()));
  return nullptr;
}

CommandAnswer cancel(const AppHandle& app, const CommandArgs& args) {
  return close_ids(app, args.required_records("notifications", &read_id));
}

CommandAnswer remove_active(const AppHandle& app, const CommandArgs& args) {
  return close_ids(app, args.required_records("notifications", &read_id_record));
}

// The desktop shows notifications without asking the user first.
CommandAnswer is_permission_granted(const AppHandle&) {
  return true;
}
CommandAnswer granted(const AppHandle&) {
  return "granted";
}

// Nothing is scheduled for later and the desktop has no channels.
CommandAnswer nothing_listed(const AppHandle&) {
  return Json::array();
}
// Action types, listeners and channels have nothing to act on here.
CommandAnswer accepted(const AppHandle&) {
  return nullptr;
}

constexpr CommandEntry command_table[] = {
    {"notify", command_body<&notify>},
    {"show", command_body<&show>},
    {"batch", command_body<&batch>},
    {"get_active", command_body<&without_arguments<&get_active>>},
    {"cancel", command_body<&cancel>},
    {"remove_active", command_body<&remove_active>},
    {"is_permission_granted", command_body<&without_arguments<&is_permission_granted>>},
    {"request_permission", command_body<&without_arguments<&granted>>},
    {"check_permissions", command_body<&without_arguments<&granted>>},
    {"permission_state", command_body<&without_arguments<&granted>>},
    {"get_pending", command_body<&without_arguments<&nothing_listed>>},
    {"list_channels", command_body<&without_arguments<&nothing_listed>>},
    {"create_channel", command_body<&without_arguments<&accepted>>},
    {"delete_channel", command_body<&without_arguments<&accepted>>},
    {"register_action_types", command_body<&without_arguments<&accepted>>},
    {"register_listener", command_body<&without_arguments<&accepted>>},
};

}  // namespace

bool handle(Invocation& invocation) {
  return handle_from_table(plugin_name, command_table, invocation);
}

}  // namespace trellis::plugins::notification
