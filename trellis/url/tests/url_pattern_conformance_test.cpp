// Runs the URL Pattern conformance data of the web-platform tests against UrlPattern, in the way
// the data's own harness reads it.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "trellis/url/url_pattern.hpp"

namespace {

using Json = nlohmann::json;
using trellis::UrlPattern;
using trellis::UrlPatternComponentResult;
using trellis::UrlPatternInit;
using trellis::UrlPatternResult;

constexpr std::array<const char*, 8> component_names = {
    "protocol", "username", "password", "hostname", "port", "pathname", "search", "hash"};

UrlPatternInit init_from_json(const Json& object) {
  UrlPatternInit init;
  auto read = [&](const char* key, std::optional<std::string>& field) {
    if (object.contains(key) && object[key].is_string()) field = object[key].get<std::string>();
  };
  read("protocol", init.protocol);
  read("username", init.username);
  read("password", init.password);
  read("hostname", init.hostname);
  read("port", init.port);
  read("pathname", init.pathname);
  read("search", init.search);
  read("hash", init.hash);
  read("baseURL", init.base_url);
  return init;
}

const std::optional<std::string>& init_field(const UrlPatternInit& init, std::size_t i) {
  const std::array<const std::optional<std::string>*, 8> fields = {
      &init.protocol, &init.username, &init.password, &init.hostname,
      &init.port,     &init.pathname, &init.search,   &init.hash};
  return *fields[i];
}

const std::string& pattern_component(const UrlPattern& pattern, std::size_t i) {
  switch (i) {
    case 0:
      return pattern.protocol();
    case 1:
      return pattern.username();
    case 2:
      return pattern.password();
    case 3:
      return pattern.hostname();
    case 4:
      return pattern.port();
    case 5:
      return pattern.pathname();
    case 6:
      return pattern.search();
    default:
      return pattern.hash();
  }
}

const UrlPatternComponentResult& result_component(const UrlPatternResult& result, std::size_t i) {
  const std::array<const UrlPatternComponentResult*, 8> parts = {
      &result.protocol, &result.username, &result.password, &result.hostname,
      &result.port,     &result.pathname, &result.search,   &result.hash};
  return *parts[i];
}

// What a case is skipped for, or nullopt when it runs.
std::optional<std::string> skip_reason(const Json& entry) {
  const Json& inputs = entry.value("inputs", Json::array());
  if (inputs.size() == 2 && inputs[0].is_object()) {
    return "passes an init together with a separate base URL, which the API does not accept";
  }
  return std::nullopt;
}

std::expected<UrlPattern, trellis::UrlPatternError> compile_case(const Json& args) {
  auto options_of = [](const Json& object) {
    return trellis::UrlPatternOptions{object.value("ignoreCase", false)};
  };
  if (args.empty()) return UrlPattern::compile(UrlPatternInit{});
  if (args[0].is_string()) {
    std::string text = args[0].get<std::string>();
    if (args.size() == 1) return UrlPattern::compile(text);
    if (args[1].is_string()) {
      auto options = args.size() > 2 && args[2].is_object() ? options_of(args[2])
                                                            : trellis::UrlPatternOptions{};
      return UrlPattern::compile(text, args[1].get<std::string>(), options);
    }
    // (text, options, base): the options object lands where the base URL goes and is no URL.
    if (args.size() > 2)
      return std::unexpected(trellis::UrlPatternError(text, "options given as base URL"));
    return UrlPattern::compile(text, std::nullopt, options_of(args[1]));
  }
  UrlPatternInit init = init_from_json(args[0]);
  if (args.size() > 1 && args[1].is_string()) {
    return std::unexpected(trellis::UrlPatternError("", "an init takes no separate base URL"));
  }
  auto options = args.size() > 1 ? options_of(args[1]) : trellis::UrlPatternOptions{};
  return UrlPattern::compile(init, options);
}

std::optional<UrlPatternResult> exec_case(const UrlPattern& pattern, const Json& inputs) {
  if (inputs.empty()) return pattern.exec(UrlPatternInit{});
  if (inputs[0].is_object()) return pattern.exec(init_from_json(inputs[0]));
  std::optional<std::string> base;
  if (inputs.size() > 1) base = inputs[1].get<std::string>();
  return pattern.exec(inputs[0].get<std::string>(), base);
}

// The component values of a URL, as the data's harness takes them from a base URL.
std::optional<UrlPatternResult> url_components(const std::string& url) {
  static const UrlPattern everything = UrlPattern::compile(UrlPatternInit{}).value();
  return everything.exec(url);
}

// Checks one case; returns the first difference found, or nullopt when it passes.
std::optional<std::string> check_case(const Json& entry) {
  const Json& args = entry["pattern"];
  auto compiled = compile_case(args);
  const Json& expected_obj = entry.value("expected_obj", Json::object());
  if (expected_obj.is_string() && expected_obj == "error") {
    if (compiled) return "compiled, expected an error";
    return std::nullopt;
  }
  if (!compiled) return "compile failed: " + compiled.error().text();
  const UrlPattern& pattern = *compiled;

  std::optional<UrlPatternResult> base;
  if (!args.empty() && args[0].is_object() && args[0].contains("baseURL")) {
    base = url_components(args[0]["baseURL"].get<std::string>());
  } else if (args.size() > 1 && args[1].is_string()) {
    base = url_components(args[1].get<std::string>());
  }
  const Json empty_components = entry.value("exactly_empty_components", Json::array());
  auto exactly_empty = [&](const std::string& name) {
    for (const auto& item : empty_components) {
      if (item == name) return true;
    }
    return false;
  };
  // The components that, when given in an init, make a later missing component a wildcard.
  auto earlier_given = [&](std::size_t index) {
    static const std::array<std::vector<std::string>, 8> earlier = {{
        {},
        {},
        {},
        {"protocol"},
        {"protocol", "hostname"},
        {"protocol", "hostname", "port"},
        {"protocol", "hostname", "port", "pathname"},
        {"protocol", "hostname", "port", "pathname", "search"},
    }};
    for (const auto& name : earlier[index]) {
      if (args[0].contains(name)) return true;
    }
    return false;
  };

  for (std::size_t i = 0; i < component_names.size(); ++i) {
    std::string name = component_names[i];
    std::string expected;
    if (expected_obj.contains(name)) {
      expected = expected_obj[name].get<std::string>();
    } else if (exactly_empty(name)) {
      expected = "";
    } else if (!args.empty() && args[0].is_object() && args[0].contains(name) &&
               !args[0][name].get<std::string>().empty()) {
      expected = args[0][name].get<std::string>();
    } else if (!args.empty() && args[0].is_object() && earlier_given(i)) {
      expected = "*";
    } else if (base && name != "username" && name != "password") {
      expected = result_component(*base, i).input;
    } else {
      expected = "*";
    }
    if (pattern_component(pattern, i) != expected) {
      return "component " + name + " is \"" + pattern_component(pattern, i) + "\", expected \"" +
             expected + "\"";
    }
  }

  const Json& expected_match = entry.value("expected_match", Json());
  const Json& inputs = entry.value("inputs", Json::array());
  auto result = exec_case(pattern, inputs);
  if (inputs.size() == 1 && inputs[0].is_string() &&
      pattern.matches(inputs[0].get<std::string>()) != result.has_value()) {
    return "matches() disagrees with exec()";
  }
  if (!expected_match.is_object()) {
    if (result) return "matched, expected no match";
    return std::nullopt;
  }
  if (!result) return "no match, expected a match";

  const Json& expected_inputs = expected_match.value("inputs", inputs);
  if (expected_inputs.size() != result->inputs.size()) return "inputs differ in number";
  for (std::size_t i = 0; i < expected_inputs.size(); ++i) {
    const auto& actual = result->inputs[i];
    if (expected_inputs[i].is_string()) {
      if (!std::holds_alternative<std::string>(actual) ||
          std::get<std::string>(actual) != expected_inputs[i].get<std::string>()) {
        return "inputs[" + std::to_string(i) + "] differs";
      }
      continue;
    }
    if (!std::holds_alternative<UrlPatternInit>(actual))
      return "inputs[" + std::to_string(i) + "] is no init";
    UrlPatternInit expected_init = init_from_json(expected_inputs[i]);
    for (std::size_t c = 0; c < component_names.size(); ++c) {
      if (init_field(std::get<UrlPatternInit>(actual), c) != init_field(expected_init, c)) {
        return "inputs[" + std::to_string(i) + "]." + component_names[c] + " differs";
      }
    }
  }

  for (std::size_t i = 0; i < component_names.size(); ++i) {
    std::string name = component_names[i];
    UrlPatternComponentResult expected;
    if (expected_match.contains(name)) {
      const Json& object = expected_match[name];
      expected.input = object["input"].get<std::string>();
      for (const auto& [key, value] : object["groups"].items()) {
        expected.groups[key] =
            value.is_null() ? std::nullopt : std::optional<std::string>(value.get<std::string>());
      }
    } else if (!exactly_empty(name)) {
      expected.groups["0"] = "";
    }
    const UrlPatternComponentResult& actual = result_component(*result, i);
    if (actual.input != expected.input) {
      return "match of " + name + " has input \"" + actual.input + "\", expected \"" +
             expected.input + "\"";
    }
    if (actual.groups != expected.groups) {
      std::string got;
      for (const auto& [key, value] : actual.groups)
        got += key + "=" + value.value_or("(unset)") + " ";
      return "match of " + name + " has other groups: " + got;
    }
  }
  return std::nullopt;
}

TEST(UrlPatternConformance, PassesTheConformanceData) {
  std::ifstream file(URL_PATTERN_CONFORMANCE_DATA);
  ASSERT_TRUE(file) << "cannot open the conformance data " URL_PATTERN_CONFORMANCE_DATA;
  Json cases = Json::parse(file);
  ASSERT_TRUE(cases.is_array());

  int passed = 0;
  int failed = 0;
  int skipped = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Json& entry = cases[i];
    std::string label = "case " + std::to_string(i) + " " + entry["pattern"].dump() + " inputs " +
                        entry.value("inputs", Json::array()).dump();
    if (auto reason = skip_reason(entry)) {
      ++skipped;
      std::cout << "skipped " << label << ": " << *reason << "\n";
      continue;
    }
    if (auto difference = check_case(entry)) {
      ++failed;
      ADD_FAILURE() << label << ": " << *difference;
    } else {
      ++passed;
    }
  }
  std::cout << "URL pattern conformance: " << passed << " passed, " << failed << " failed, "
            << skipped << " skipped of " << cases.size() << "\n";
  EXPECT_EQ(failed, 0);
}

}  // namespace
