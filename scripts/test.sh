#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the default build, then the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

for preset in default asan; do
  echo "== $preset: configure, build, test"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  # End-to-end tests drive a real window under Xvfb; one that fails is run once more before it counts.
  ctest --preset "$preset" --repeat until-pass:2
done
