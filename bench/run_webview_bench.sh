#!/usr/bin/env bash
# Builds the benchmark programs and runs the web-view benchmarks under Xvfb.
# Arguments go to run_webview_bench.py (--rounds, --sequential, --concurrent, --in-flight N [N...],
# --block, --key, --direct-fetch, --no-sizes, --stages).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default -DCORVANE_BUILD_BENCHMARKS=ON > /dev/null
cmake --build --preset default --target corvane-os-bench bare-webkit -j4 > /dev/null
origin=$(sed -n 's/^CORVANE_BENCH_ORIGIN:STRING=//p' build/CMakeCache.txt)
exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
  python3 bench/run_webview_bench.py --shell build/bench/corvane-os-bench --bare build/bench/bare-webkit \
  --origin "$origin" "$@"
