#include "commands.hpp"

#include <expected>
#include <string>

#include "trellis/command_error.hpp"
#include "trellis/command_table.hpp"
#include "trellis/plugins/opener/opener.hpp"
#include "trellis/plugins/opener/url_scope.hpp"

namespace trellis::plugins::opener::commands {
namespace {

CommandAnswer answer(const std::expected<void, Error>& done) {
  if (!done) return failed(done.error());
  return Json();
}

CommandAnswer open_url(const AppHandle& app, const CommandArgs& args) {
  auto url = args.required_string("url");
  if (!url) return failed(std::move(url.error()));
  auto with = args.optional_string("with");
  if (!with) return failed(std::move(with.error()));
  // The page is remote: naming an application would let it start any installed program with an
  // allowed URL.
  if (*with) {
    return failed(
        "open_url opens a URL with the system's default application only: `with` cannot name an "
        "application");
  }
  if (!url_allowed(scope_of(app), *url)) {
    return failed("Not allowed to open URL " + *url);
  }
  return answer(opener(app).open_url(*url, std::nullopt));
}

CommandAnswer open_path(const AppHandle& app, const CommandArgs& args) {
  auto path = args.required_string("path");
  if (!path) return failed(std::move(path.error()));
  auto with = args.optional_string("with");
  if (!with) return failed(std::move(with.error()));
  return answer(opener(app).open_path(*path, std::move(*with)));
}

CommandAnswer reveal_item_in_dir(const AppHandle& app, const CommandArgs& args) {
  auto path = args.required_string("path");
  if (!path) return failed(std::move(path.error()));
  return answer(opener(app).reveal_item_in_dir(*path));
}

constexpr CommandEntry command_table[] = {
    {"open_url", command_body<&open_url>},
    {"open_path", command_body<&open_path>},
    {"reveal_item_in_dir", command_body<&reveal_item_in_dir>},
};

}  // namespace

bool handle(Invocation& invocation) {
  return handle_from_table(plugin_name, command_table, invocation);
}

}  // namespace trellis::plugins::opener::commands
