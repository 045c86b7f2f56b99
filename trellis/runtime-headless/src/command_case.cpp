/*
 * Lets gtest print answers and command cases as text. It also makes one table row's call in a
 * headless application built with only that plug-in.
 */
#include "trellis/headless/command_case.hpp"

#include <stdexcept>

#include "trellis/headless/headless_app.hpp"

namespace trellis {

void PrintTo(const InvokeResponse& response, std::ostream* out) {
  *out << (response.ok ? "resolves " : "rejects ") << response.json;
}

}  // namespace trellis

namespace trellis::headless {

std::string command_key(std::string_view plugin, std::string_view command) {
  std::string key = "plugin:";
  key.append(plugin).append("|").append(command);
  return key;
}

InvokeResponse call_alone(Plugin plugin, const CommandCase& row) {
  const std::string key = command_key(plugin.name(), row.command);
  // The application is built but never started, so no windows are created and no setup step runs
  // before the call.
  auto app = HeadlessApp::build(std::move(AppBuilder().plugin(std::move(plugin))));
  // A build failure throws, because the row cannot be answered without an application.
  if (!app) throw std::runtime_error("the application was not built: " + app.error().text());
  // The call uses Call's defaults, window and web view "main" from a local origin. Arguments that
  // are not JSON throw from json_payload.
  return app->call({key, json_payload(row.args)});
}

void PrintTo(const CommandCase& row, std::ostream* out) {
  *out << row.command << ' ' << row.args << " -> ";
  PrintTo(row.answer, out);
}

}  // namespace trellis::headless
