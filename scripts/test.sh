#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the default build, then the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh test
./scripts/check-format.sh

for preset in default asan; do
  echo "== $preset: configure, build, test"
  # The benchmarks are built too, so that they keep compiling. The preset turns the tests on again
  # where scripts/start.sh configured the build without them.
  cmake --preset "$preset" -DCORVANE_BUILD_BENCHMARKS=ON
  cmake --build --preset "$preset"
  # Every test but the end-to-end ones counts on its first run.
  ctest --preset "$preset" --label-exclude '^e2e$'
  # End-to-end tests drive a real window under Xvfb; one that fails is run once more before it counts.
  ctest --preset "$preset" --label-regex '^e2e$' --repeat until-pass:2
done
