#pragma once

#include <string_view>

#include "trellis/plugin.hpp"

namespace trellis::plugins::notification {

inline constexpr std::string_view plugin_name = "notification";

// Desktop notifications through the freedesktop notification service on the session bus, shown
// under the application's product name. Commands and their JSON arguments:
//
//   notify  {options}           shows one notification; answers null
//   show    {options}           shows one notification; answers its id
//   batch   {notifications: [options...]}  shows each in turn; answers null
//   get_active {}               the notifications shown that are still open:
//                               [{id, title, body}], body null when there was none
//   cancel  {notifications: [id...]}        closes them; answers null
//   remove_active {notifications: [{id}...]} as cancel
//   is_permission_granted {}    true
//   request_permission, permission_state, check_permissions {}  "granted"
//   get_pending, list_channels {}           [] (nothing is scheduled, there are no channels)
//   register_action_types, register_listener, create_channel, delete_channel  null
//
// options: {title, body?, icon?, id?}. `title` is a string; `body` a string; `icon` an icon name
// of the desktop's theme or a file URI; `id` a 32-bit integer by which the page names the
// notification later, defaulting to the service's id: showing again under an id that is still
// open replaces that notification. Other members are ignored, but a `schedule` is refused, since
// nothing here can show a notification later. Ids no longer open are ignored by cancel.
Plugin init();

}  // namespace trellis::plugins::notification
