#pragma once

#include <functional>
#include <string>

#include "trellis/app_handle.hpp"
#include "trellis/invoke_body.hpp"
#include "trellis/permissions.hpp"
#include "trellis/responder.hpp"

namespace trellis {

// The web view that sent a call, and through it the application.
struct WebviewRef {
  AppHandle app;
  std::string window_label;
  std::string label;
};

// The framework's record of one admitted call, as handed to a command handler.
struct Invocation {
  std::string command;  // the bare command name, after "|" for plug-in keys
  InvokeBody payload;
  WebviewRef webview;
  AdmittingEntries acl;  // the allow-list entries that admitted the call
  Responder reply;
};

// A command handler takes the invocation when it handles the command (moving it into a task) and
// returns true; it returns false, leaving the invocation untouched, when the name is not its own.
using CommandHandler = std::function<bool(Invocation& invocation)>;

}  // namespace trellis
