// Costs of the permission patterns: compiling the live-origin pattern at start-up, and matching a
// page URL and a window label on every command call.
#include <benchmark/benchmark.h>

#include "trellis/label_pattern.hpp"
#include "trellis/url/url_pattern.hpp"

namespace {

constexpr const char* live_origin = "https://app.corvane.example";

void compile_live_origin(benchmark::State& state) {
  for (auto _ : state) {
    auto pattern = trellis::UrlPattern::compile_with_completion(live_origin);
    benchmark::DoNotOptimize(pattern);
  }
}
BENCHMARK(compile_live_origin);

void match_admitted_url(benchmark::State& state) {
  // Compiled once outside the loop, so only matching is timed; the value() call assumes the live
  // origin compiles.
  auto pattern = trellis::UrlPattern::compile_with_completion(live_origin).value();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        pattern.matches("https://app.corvane.example/health/summary?day=2025-05-01#chart"));
  }
}
BENCHMARK(match_admitted_url);

void match_refused_url(benchmark::State& state) {
  auto pattern = trellis::UrlPattern::compile_with_completion(live_origin).value();
  for (auto _ : state) {
    // The host begins with the live origin's host but is a different host, so this times a refusal
    // that must look past the shared prefix.
    benchmark::DoNotOptimize(
        pattern.matches("https://app.corvane.example.evil.com/health/summary?day=2025-05-01"));
  }
}
BENCHMARK(match_refused_url);

void match_label(benchmark::State& state) {
  // An exact label with no wildcard, matched against the same label.
  auto pattern = trellis::LabelPattern::compile("main").value();
  for (auto _ : state) benchmark::DoNotOptimize(pattern.matches("main"));
}
BENCHMARK(match_label);

}  // namespace

BENCHMARK_MAIN();
