/*
 * Maps the notification commands onto the shared NotificationCenter. The display commands read
 * options or ids from the JSON arguments, pass them to the center, and turn its error into the
 * command's rejection. The permission, channel and listener commands answer fixed values, since
 * the desktop needs none of them. The table is handed out through command_table.
 */
#include "commands.hpp"

#include <expected>

#include "notification_center.hpp"
#include "notification_options.hpp"
#include "trellis/command_arguments.hpp"
#include "trellis/command_error.hpp"
#include "trellis/plugins/notification/notification.hpp"

namespace trellis::plugins::notification {
namespace {

// Fetches the center that the plug-in's setup stores; every command goes through this one shared
// object instead of holding its own.
const NotificationCenter& center(const AppHandle& app) {
  return app.state<NotificationCenter>();
}

CommandAnswer notify(const AppHandle& app, const NotificationOptions& options) {
  auto shown = center(app).show(options);
  if (!shown) return std::unexpected(std::move(shown.error()));
  return nullptr;
}

// Like notify, but answers the value show yields for the notification, where notify drops it.
CommandAnswer show(const AppHandle& app, const NotificationOptions& options) {
  auto shown = center(app).show(options);
  if (!shown) return std::unexpected(std::move(shown.error()));
  return *shown;
}

// Shows the notifications in order and stops at the first failure: those already shown stay up,
// and the error is the answer. An empty list shows nothing and answers null.
CommandAnswer batch(const AppHandle& app, const std::vector<NotificationOptions>& all) {
  for (const NotificationOptions& options : all) {
    auto shown = center(app).show(options);
    if (!shown) return std::unexpected(std::move(shown.error()));
  }
  return nullptr;
}

// Each open notification becomes {id, title, body}; a missing body is written as JSON null rather
// than left out.
CommandAnswer get_active(const AppHandle& app) {
  Json active = Json::array();
  for (const ActiveNotification& open : center(app).active()) {
    active.push_back({{"id", open.id},
                      {"title", open.title},
                      {"body", open.body ? Json(*open.body) : Json(nullptr)}});
  }
  return active;
}

// Serves cancel and remove_active alike. They differ only in the reader: a bare id for cancel, a
// record holding an id for remove_active.
CommandAnswer close_ids(const AppHandle& app, const std::vector<std::int32_t>& ids) {
  auto cancelled = center(app).cancel(ids);
  if (!cancelled) return std::unexpected(std::move(cancelled.error()));
  return nullptr;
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

using enum Runs;
using options_argument = required_record<"options", &read_options>;

constexpr CommandEntry commands[] = {
    {"notify", on_a_task, with_arguments<&notify, options_argument>},
    {"show", on_a_task, with_arguments<&show, options_argument>},
    {"batch", on_a_task, with_arguments<&batch, required_records<"notifications", &read_options>>},
    {"get_active", on_a_task, with_arguments<&get_active>},
    {"cancel", on_a_task, with_arguments<&close_ids, required_records<"notifications", &read_id>>},
    {"remove_active", on_a_task,
     with_arguments<&close_ids, required_records<"notifications", &read_id_record>>},
    {"is_permission_granted", on_a_task, with_arguments<&is_permission_granted>},
    {"request_permission", on_a_task, with_arguments<&granted>},
    {"check_permissions", on_a_task, with_arguments<&granted>},
    {"permission_state", on_a_task, with_arguments<&granted>},
    {"get_pending", on_a_task, with_arguments<&nothing_listed>},
    {"list_channels", on_a_task, with_arguments<&nothing_listed>},
    {"create_channel", on_a_task, with_arguments<&accepted>},
    {"delete_channel", on_a_task, with_arguments<&accepted>},
    {"register_action_types", on_a_task, with_arguments<&accepted>},
    {"register_listener", on_a_task, with_arguments<&accepted>},
};

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const CommandEntry> command_table() {
  return commands;
}

}  // namespace trellis::plugins::notification
