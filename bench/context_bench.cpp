// The access check per call, admitted and refused, and building the whole context.
#include <benchmark/benchmark.h>

#include <vector>

#include "corvane_os_generated/context.hpp"
#include "corvane_os_lib/run.hpp"

namespace {

const std::string live(corvane_os_generated::corvane_live_origin);

// Builds the whole context once, outside the timed loop, and checks that the request gets the
// expected outcome before timing anything. A mismatch ends the benchmark with an error, so a
// changed permission set cannot quietly time the wrong path. The same request is then resolved on
// every iteration.
void access_check(benchmark::State& state, std::string key, trellis::PageOrigin origin,
                  bool expect_admitted) {
  const auto context = corvane_os_lib::run.inner(corvane_os_generated::asset_table()).value();
  const auto& authority = *context.authority.authority();
  const trellis::AccessRequest request{key, "main", "main", origin};
  if (authority.resolve_access(request).has_value() != expect_admitted) {
    state.SkipWithError("unexpected outcome");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(authority.resolve_access(request));
}

void BM_AccessCheckAdmittedRemote(benchmark::State& state) {
  // Admitted: a path, query and all under the live origin.
  access_check(state, "plugin:healthkit|daily_summaries",
               trellis::PageOrigin::remote(live + "/dashboard?tab=1"), true);
}
void BM_AccessCheckAdmittedLocal(benchmark::State& state) {
  access_check(state, "plugin:healthkit|daily_summaries",
               trellis::PageOrigin::local("trellis://localhost/index.html"), true);
}
void BM_AccessCheckRefusedOrigin(benchmark::State& state) {
  // Refused by origin alone, with the same key that the admitted cases use.
  access_check(state, "plugin:healthkit|daily_summaries",
               trellis::PageOrigin::remote("https://other.example/"), false);
}
void BM_AccessCheckRefusedUnknownKey(benchmark::State& state) {
  // Refused by key even from the live origin, since the permission set admits no such command
  // there.
  access_check(state, "plugin:sql|select", trellis::PageOrigin::remote(live + "/"), false);
}

// A page whose URL changes on every call (a new fragment each time), so that no outcome kept for
// an earlier URL serves: the cost of matching the patterns themselves.
void BM_AccessCheckAdmittedChangingUrl(benchmark::State& state) {
  const auto context = corvane_os_lib::run.inner(corvane_os_generated::asset_table()).value();
  const auto& authority = *context.authority.authority();
  // Many more URLs than the check keeps, taken in turn.
  std::vector<trellis::PageOrigin> pages;
  // Builds 32 times as many distinct pages as the check remembers, each differing only in its
  // fragment.
  for (std::size_t i = 0; i < 32 * trellis::PermissionAuthority::remembered_urls; ++i) {
    pages.push_back(
        trellis::PageOrigin::remote(live + "/dashboard?tab=1#item-" + std::to_string(i)));
  }
  std::size_t next = 0;
  for (auto _ : state) {
    const trellis::AccessRequest request{"plugin:healthkit|daily_summaries", "main", "main",
                                         pages[next]};
    // Cycles through the pages and wraps to 0 after the last one, so each URL comes back only
    // after every other URL has been checked.
    next = next + 1 == pages.size() ? 0 : next + 1;
    auto outcome = authority.resolve_access(request);
    // Every page is under the live origin, so a refusal means the patterns changed, and the run
    // stops.
    if (!outcome) {
      state.SkipWithError("unexpected outcome");
      return;
    }
    benchmark::DoNotOptimize(outcome);
  }
}

// Times the full build, which compiles every pattern of the permission set, the cost paid once at
// start-up.
void BM_BuildContext(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(corvane_os_lib::run.inner(corvane_os_generated::asset_table()));
  }
}

BENCHMARK(BM_AccessCheckAdmittedRemote);
BENCHMARK(BM_AccessCheckAdmittedLocal);
BENCHMARK(BM_AccessCheckRefusedOrigin);
BENCHMARK(BM_AccessCheckRefusedUnknownKey);
BENCHMARK(BM_AccessCheckAdmittedChangingUrl);
BENCHMARK(BM_BuildContext)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
