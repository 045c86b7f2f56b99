#pragma once

#include <map>
#include <string>

#include "trellis/json.hpp"

namespace trellis {

// Settings handed to plug-ins at set-up, by plug-in name.
using PluginSettings = std::map<std::string, Json>;

// What the application is started with.
struct ApplicationContext {
  PluginSettings plugin_settings;
};

}  // namespace trellis
