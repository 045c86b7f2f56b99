/*
 * Declares the opener plug-in's three commands and turns their results into command answers. Each
 * entry binds named string arguments to a handler that runs on a task. Each handler fetches the
 * managed Opener; a failed result becomes a failed answer and success becomes JSON null. open_url
 * is further restricted: it refuses any `with` and any URL outside the plug-in's allow and deny
 * scope, while open_path passes `with` through unchanged.
 */
#include "commands.hpp"

#include <expected>
#include <string>

#include "trellis/command_arguments.hpp"
#include "trellis/command_error.hpp"
#include "trellis/plugins/opener/opener.hpp"
#include "trellis/plugins/opener/url_scope.hpp"

namespace trellis::plugins::opener::commands {
namespace {

CommandAnswer answer(const std::expected<void, Error>& done) {
  if (!done) return failed(done.error());
  // A default Json is null, which the page receives as the result.
  return Json();
}

CommandAnswer open_url(const AppHandle& app, const std::string& url,
                       const std::optional<std::string>& with) {
  // The page is remote: naming an application would let it start any installed program with an
  // allowed URL.
  if (with) {
    return failed(
        "open_url opens a URL with the system's default application only: `with` cannot name an "
        "application");
  }
  // The scope is read afresh from the application on each call, and only after `with` has been
  // refused.
  if (!url_allowed(scope_of(app), url)) {
    return failed("Not allowed to open URL " + url);
  }
  return answer(opener(app).open_url(url, std::nullopt));
}

CommandAnswer open_path(const AppHandle& app, const std::string& path,
                        std::optional<std::string> with) {
  // No scope check is made for paths; the named application, if any, goes to the Opener as given.
  return answer(opener(app).open_path(path, std::move(with)));
}

CommandAnswer reveal_item_in_dir(const AppHandle& app, const std::string& path) {
  return answer(opener(app).reveal_item_in_dir(path));
}

using enum Runs;

// Each entry pairs a command name with how it runs and an adapter that pulls the named string
// arguments before calling the handler.
constexpr CommandEntry commands[] = {
    {"open_url", on_a_task,
     with_arguments<&open_url, required_string<"url">, optional_string<"with">>},
    {"open_path", on_a_task,
     with_arguments<&open_path, required_string<"path">, optional_string<"with">>},
    {"reveal_item_in_dir", on_a_task, with_arguments<&reveal_item_in_dir, required_string<"path">>},
};

}  // namespace

std::span<const CommandEntry> table() {
  return commands;
}

}  // namespace trellis::plugins::opener::commands
