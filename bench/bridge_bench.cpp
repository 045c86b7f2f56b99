// The argument reader and one dispatch through the headless bridge, in ns per call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "plugin_audio_session/lib.hpp"
#include "trellis/argument_reader.hpp"
#include "trellis/headless/headless_app.hpp"
#include "trellis/invoke_body.hpp"

namespace {

using trellis::CommandArgs;
using trellis::InvokeBody;
using trellis::Json;

const InvokeBody& arguments() {
  static const InvokeBody body =
      trellis::parse_json(
          R"({"days":30,"challenge":"0123456789abcdef","locale":"en-GB","read":["steps","sleep","heart"]})")
          .value();
  return body;
}

void BM_ReadOptionalU32(benchmark::State& state) {
  const CommandArgs args("healthkit", "daily_summaries", arguments());
  for (auto _ : state) benchmark::DoNotOptimize(args.optional_u32("days"));
}
BENCHMARK(BM_ReadOptionalU32);

void BM_ReadRequiredString(benchmark::State& state) {
  const CommandArgs args("photo-proof", "attest", arguments());
  for (auto _ : state) benchmark::DoNotOptimize(args.required_string("challenge"));
}
BENCHMARK(BM_ReadRequiredString);

void BM_ReadStringList(benchmark::State& state) {
  const CommandArgs args("healthkit", "request_authorization", arguments());
  for (auto _ : state) benchmark::DoNotOptimize(args.optional_strings("read"));
}
BENCHMARK(BM_ReadStringList);

void BM_ReadFailureMessage(benchmark::State& state) {
  const CommandArgs args("photo-proof", "attest", arguments());
  for (auto _ : state) benchmark::DoNotOptimize(args.optional_u32("locale"));
}
BENCHMARK(BM_ReadFailureMessage);

// Reading a call's JSON body, as every call does: a typical small body, and a 64 KiB one of
// nested records, strings and numbers.
void BM_ReadInvokeBody(benchmark::State& state) {
  std::string body =
      R"({"days":30,"challenge":"0123456789abcdef","locale":"en-GB","read":["steps","sleep","heart"]})";
  if (state.range(0) > 1) {
    body = R"({"places":[)";
    while (body.size() < 64 * 1024) {
      body += R"({"id":"home \"quoted\" [not] {nested}","latitude":48.5,"longitude":-2.25,)"
              R"("radiusMeters":150,"tags":[1,-0,2e-3,{"a":[true,false,null]}]},)";
    }
    body += R"({}]})";
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(trellis::read_invoke_body("application/json", body));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_ReadInvokeBody)->Arg(1)->Arg(64);

// One call from dispatch to its settled answer: access check, handler, task on the pool, reply,
// the main thread woken for it. Besides the mean, the median and the 99th percentile of the calls
// (ns), which a noisy machine disturbs less.
void BM_DispatchRoundTrip(benchmark::State& state) {
  trellis::AppBuilder builder;
  builder.plugin(plugin_audio_session::init());
  auto app = trellis::headless::HeadlessApp::build(std::move(builder)).value();
  std::vector<std::int64_t> latencies;
  latencies.reserve(1 << 20);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto answer = app.invoke({"plugin:audio-session|begin_playback"});
    benchmark::DoNotOptimize(app.wait(answer));
    const auto took = std::chrono::steady_clock::now() - start;
    if (latencies.size() < latencies.capacity()) latencies.push_back(took.count());
  }
  std::ranges::sort(latencies);
  if (latencies.empty()) return;
  const auto at = [&](double share) {
    return static_cast<double>(latencies[static_cast<std::size_t>(share * (latencies.size() - 1))]);
  };
  state.counters["median_ns"] = at(0.5);
  state.counters["p99_ns"] = at(0.99);
}
BENCHMARK(BM_DispatchRoundTrip)->UseRealTime();

// Many calls in flight: dispatch throughput with the pool busy.
void BM_DispatchInFlight(benchmark::State& state) {
  trellis::AppBuilder builder;
  builder.plugin(plugin_audio_session::init());
  auto app = trellis::headless::HeadlessApp::build(std::move(builder)).value();
  std::vector<std::future<trellis::InvokeResponse>> answers(state.range(0));
  for (auto _ : state) {
    for (auto& answer : answers) answer = app.invoke({"plugin:audio-session|end_recording"});
    for (auto& answer : answers) benchmark::DoNotOptimize(app.wait(answer));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DispatchInFlight)->Arg(64)->Arg(1000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
