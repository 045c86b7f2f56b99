// The argument reader, reading and writing JSON, and one dispatch through the headless bridge, in
// ns per call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plugin_audio_session/lib.hpp"
#include "trellis/argument_reader.hpp"
#include "trellis/headless/headless_app.hpp"
#include "trellis/invoke_body.hpp"
#include "trellis/large_blocks.hpp"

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

// The large shapes a call carries: a string of 1 or 8 MiB, and the million small numbers of an
// image's RGBA data (what image|new is sent and image|rgba answers).
enum class Shape : std::int64_t { pad_1_mib, pad_8_mib, rgba_million };

std::string pad(std::size_t bytes) {
  std::string text;
  text.reserve(bytes);
  for (std::size_t i = 0; i < bytes; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}

Json rgba_million() {
  Json numbers = Json::array();
  for (std::size_t i = 0; i < 1'000'000; ++i) numbers.push_back(static_cast<std::uint8_t>(i * 7));
  return numbers;
}

std::string large_body(Shape shape) {
  switch (shape) {
    case Shape::pad_1_mib:
      return R"({"pad":")" + pad(1 << 20) + R"("})";
    case Shape::pad_8_mib:
      return R"({"pad":")" + pad(8 << 20) + R"("})";
    case Shape::rgba_million:
      return Json{{"rgba", rgba_million()}, {"width", 500}, {"height", 500}}.dump();
  }
  return {};
}

// A body read and then freed as the bridge frees it when its command is done; the two apart as
// well, each timed with the other paused.
enum class Timed : std::int64_t { read_and_free, read, free };

void BM_ReadLargeBody(benchmark::State& state) {
  const std::string body = large_body(static_cast<Shape>(state.range(0)));
  const auto timed = static_cast<Timed>(state.range(1));
  for (auto _ : state) {
    if (timed == Timed::free) state.PauseTiming();
    auto read = trellis::read_invoke_body("application/json", body);
    benchmark::DoNotOptimize(read);
    if (timed == Timed::free) state.ResumeTiming();
    if (timed == Timed::read) state.PauseTiming();
    trellis::discard_invoke_body(*read);
    if (timed == Timed::read) state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}
// Freeing is timed alone for the numbers only: a string is freed in microseconds, and the paused
// reads around so short a time would make the run last minutes.
BENCHMARK(BM_ReadLargeBody)
    ->ArgNames({"shape", "timed"})
    ->ArgsProduct(
        {{static_cast<std::int64_t>(Shape::pad_1_mib), static_cast<std::int64_t>(Shape::pad_8_mib),
          static_cast<std::int64_t>(Shape::rgba_million)},
         {static_cast<std::int64_t>(Timed::read_and_free), static_cast<std::int64_t>(Timed::read)}})
    ->Args({static_cast<std::int64_t>(Shape::rgba_million), static_cast<std::int64_t>(Timed::free)})
    ->Unit(benchmark::kMillisecond);

// Writing a large answer: the same shapes as values, as a command hands them back. Bytes are those
// of the text written.
void BM_WriteLargeAnswer(benchmark::State& state) {
  const auto shape = static_cast<Shape>(state.range(0));
  const Json value = shape == Shape::rgba_million
                         ? rgba_million()
                         : Json(pad(shape == Shape::pad_1_mib ? 1 << 20 : 8 << 20));
  std::size_t written = 0;
  for (auto _ : state) {
    auto text = trellis::write_json(value);
    written = text->size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(written));
}
BENCHMARK(BM_WriteLargeAnswer)
    ->ArgName("shape")
    ->Arg(static_cast<std::int64_t>(Shape::pad_1_mib))
    ->Arg(static_cast<std::int64_t>(Shape::pad_8_mib))
    ->Arg(static_cast<std::int64_t>(Shape::rgba_million))
    ->Unit(benchmark::kMillisecond);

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

// The program's heap keeps large freed blocks for the next call (reuse_freed_large_blocks), and so
// does this benchmark; --heap-as-is leaves the C library's defaults, to compare.
int main(int argc, char** argv) {
  bool heap_as_is = false;
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--heap-as-is") {
      heap_as_is = true;
    } else {
      arguments.push_back(argv[i]);
    }
  }
  if (!heap_as_is) trellis::reuse_freed_large_blocks();
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
