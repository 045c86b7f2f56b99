#pragma once

#include <expected>
#include <string>

#include "trellis/app_handle.hpp"
#include "trellis/call_header.hpp"
#include "trellis/invocation.hpp"

namespace trellis {

// The access check of one call, from its header alone: a runtime asks before it reads the body,
// so that a refused call's body is never touched. Gives the refusal's text ("Command " + key +
// " not allowed by ACL"), which the runtime answers the call with.
std::expected<AdmittedCall, std::string> admit(const AppHandle& app, CallHeader header);

// Dispatches an admitted call with its body; the responder is answered exactly once, now or later.
// "plugin:NAME|CMD" keys go to the plug-in (or core area) NAME, bare keys to the application's
// command handler. Thread-safe: handlers are called one at a time under the registry's lock.
void dispatch(const AppHandle& app, AdmittedCall call, InvokeBody payload, Responder reply);

}  // namespace trellis
