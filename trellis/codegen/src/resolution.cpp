/*
 * Turns manifests and grants into the compiled permission tables. resolve orders the grants by
 * identifier and checks each grant's window, web-view and URL patterns. It builds one call-origin
 * entry for local pages, if the grant is local, plus one per remote URL, then expands the grant's
 * permission references through a fresh Expander. Each reached permission adds those entries to
 * the allow or deny list under "plugin:<name>|<command>", or appends its scope items to the
 * plug-in's scope pair. A permission with both commands and a scope stops resolution with an
 * error.
 */
#include "resolution.hpp"

#include <set>

#include "trellis/capability.hpp"
#include "trellis/label_pattern.hpp"
#include "trellis/url/url_pattern.hpp"

namespace trellis::codegen {
namespace {

// Points into the manifests map given to resolve, so it is valid only while that map is alive and
// unchanged.
struct Reached {
  std::string manifest_key;
  const Permission* permission;
};

class Expander {
 public:
  explicit Expander(const std::map<std::string, Manifest>& manifests) : manifests_(manifests) {}

  // Appends the permissions that the reference stands for, each once.
  Result<void> expand(const std::string& text, std::vector<Reached>& out) {
    auto reference = PermissionReference::parse(text);
    if (!reference) return std::unexpected(reference.error().text());
    const std::string key(reference->manifest_key());
    const std::string identifier(reference->identifier());
    if (key.empty()) {
      return std::unexpected("permission " + text +
                             " names a permission of the application, which declares none");
    }
    const auto manifest = manifests_.find(key);
    if (manifest == manifests_.end()) {
      return std::unexpected("permission " + text + " names no known manifest");
    }
    if (identifier == "default") {
      // expanding_ holds the default sets on the current expansion path; meeting one again is a
      // cycle, e.g. "a:default" listing "b:default", which lists "a:default".
      if (!expanding_.insert(text).second) {
        return std::unexpected("the default set of " + key + " contains itself");
      }
      // A manifest without a default set grants nothing through it.
      for (const std::string& member :
           manifest->second.default_set.value_or(std::vector<std::string>{})) {
        // Members of the `core` set are references of their own; others name this manifest.
        const std::string member_reference =
            member.find(':') != std::string::npos ? member : key + ":" + member;
        // In the manifest "fs" the member "allow-read" becomes "fs:allow-read", while a member
        // such as "core:window:default" is kept as written.
        if (auto result = expand(member_reference, out); !result) return result;
      }
      // Removed once its members are done, so the same default set reached again through another
      // path is expanded again, not reported as a cycle; seen_ still keeps its permissions from
      // being added twice.
      expanding_.erase(text);
      return {};
    }
    const auto permission = manifest->second.permissions.find(identifier);
    if (permission == manifest->second.permissions.end()) {
      return std::unexpected("permission " + text + " is not in the manifest " + key);
    }
    // Keyed by the reference text, so a permission reached both directly and through a default set
    // is appended only once.
    if (seen_.insert(text).second) out.push_back({key, &permission->second});
    return {};
  }

 private:
  const std::map<std::string, Manifest>& manifests_;
  std::set<std::string> expanding_;
  std::set<std::string> seen_;
};

// Only checks that every pattern compiles; the compiled forms are discarded, and the first failure
// is reported with the grant's identifier.
Result<void> check_patterns(const Grant& grant) {
  for (const auto* list : {&grant.windows, &grant.webviews}) {
    for (const std::string& pattern : *list) {
      if (auto compiled = LabelPattern::compile(pattern); !compiled) {
        return std::unexpected("grant " + grant.identifier + ": " + compiled.error().text());
      }
    }
  }
  for (const std::string& url : grant.remote_urls.value_or(std::vector<std::string>{})) {
    if (auto compiled = UrlPattern::compile_with_completion(url); !compiled) {
      return std::unexpected("grant " + grant.identifier + ": " + compiled.error().text());
    }
  }
  return {};
}

// The name that command keys and plug-in scopes use: a core area goes without its "core:".
std::string plugin_name(const std::string& manifest_key) {
  // "core:window" gives "window"; "fs" stays "fs".
  return manifest_key.starts_with("core:") ? manifest_key.substr(5) : manifest_key;
}

}  // namespace

Result<Resolved> resolve(const std::map<std::string, Manifest>& manifests,
                         const std::vector<Grant>& grants) {
  // The map both rejects duplicate identifiers and fixes the output order: list entries are
  // appended grant by grant in identifier order, not in the order the grants were given.
  std::map<std::string, const Grant*> ordered;
  for (const Grant& grant : grants) {
    if (!ordered.emplace(grant.identifier, &grant).second) {
      return std::unexpected("grant " + grant.identifier + " is given twice");
    }
  }

  Resolved resolved;
  for (const auto& [identifier, grant] : ordered) {
    if (auto result = check_patterns(*grant); !result) return std::unexpected(result.error());
    std::vector<Entry> entries;
    // The local entry comes first, then remote entries in remote_urls order; all of them share the
    // grant's window and web-view patterns.
    if (grant->local) entries.push_back({true, "", grant->windows, grant->webviews});
    for (const std::string& url : grant->remote_urls.value_or(std::vector<std::string>{})) {
      entries.push_back({false, url, grant->windows, grant->webviews});
    }

    // A new Expander per grant, so de-duplication and cycle tracking are per grant; two grants
    // that name the same permission both contribute their entries.
    Expander expander(manifests);
    std::vector<Reached> reached;
    for (const std::string& reference : grant->permissions) {
      if (auto result = expander.expand(reference, reached); !result) {
        return std::unexpected("grant " + identifier + ": " + result.error());
      }
    }

    std::set<std::string> allowed_keys, denied_keys;
    for (const auto& [manifest_key, permission] : reached) {
      const bool has_commands = !permission->allowed.empty() || !permission->denied.empty();
      const bool has_scope = permission->scope_allow || permission->scope_deny;
      if (has_commands && has_scope) {
        return std::unexpected("permission " + manifest_key + ":" + permission->identifier +
                               " combines commands with a scope, which has no compiled form yet");
      }
      for (const auto& [commands, list, keys] :
           {std::tuple{&permission->allowed, &resolved.allow_list, &allowed_keys},
            std::tuple{&permission->denied, &resolved.deny_list, &denied_keys}}) {
        for (const std::string& command : *commands) {
          // For the manifest "core:window" and the command "close", the key is
          // "plugin:window|close".
          const std::string key = "plugin:" + plugin_name(manifest_key) + "|" + command;
          // Within one grant and one list, a key gets the grant's entries only once, even when
          // several reached permissions list the same command.
          if (!keys->insert(key).second) continue;
          auto& target = (*list)[key];
          target.insert(target.end(), entries.begin(), entries.end());
        }
      }
      if (has_scope) {
        // The first time a plug-in is seen, its scope pair starts as two empty arrays; later
        // permissions, from any grant, append to it.
        auto& [allow, deny] =
            resolved.plugin_scopes
                .try_emplace(plugin_name(manifest_key), Json::array(), Json::array())
                .first->second;
        for (const Json& item : permission->scope_allow.value_or(Json::array()))
          allow.push_back(item);
        for (const Json& item : permission->scope_deny.value_or(Json::array()))
          deny.push_back(item);
      }
    }
  }
  return resolved;
}

}  // namespace trellis::codegen
