#!/usr/bin/env bash
# Fuzzes one target, or all of them, for a given time with AFL++ under AddressSanitizer and
# UndefinedBehaviorSanitizer, starting from the seed corpus and the regression inputs:
#   scripts/fuzz.sh TARGET... SECONDS   e.g. scripts/fuzz.sh url_pattern 600
#   scripts/fuzz.sh all SECONDS         every target
# Targets run FUZZ_JOBS (default 3) at a time.
#   scripts/fuzz.sh list                the targets
# Builds into build-fuzz/; findings go to build-fuzz/findings/TARGET/ (default/crashes/ and
# default/hangs/). Prints executions, executions per second, corpus size and findings per target;
# exits 1 when anything was found. Reproduce a finding with the ordinary build:
#   build/fuzz/fuzz_TARGET FILE
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(json_reader argument_reader record_reader url_parser url_pattern png_header menu_area bridge)

usage() {
  echo "usage: $0 TARGET...|all SECONDS   (targets: ${targets[*]})" >&2
  exit 2
}

if [ "${1:-}" = list ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
[ $# -ge 2 ] || usage
seconds=${*: -1}
[[ "$seconds" =~ ^[0-9]+$ ]] || usage
chosen=("${@:1:$#-1}")
if [ "${chosen[*]}" = all ]; then
  chosen=("${targets[@]}")
fi
for target in "${chosen[@]}"; do
  [[ " ${targets[*]} " == *" $target "* ]] || usage
done

./scripts/install-deps.sh

build=build-fuzz
mkdir -p "$build"
# One run at a time per build folder: a second would rebuild under the first.
exec {lock}> "$build/lock"
flock -n "$lock" || { echo "another fuzz run is using $build" >&2; exit 1; }
launchers=()
if command -v ccache > /dev/null; then
  launchers=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Optimised code under the sanitizers draws GCC's false -Wmaybe-uninitialized on std::variant moves;
# the ordinary builds keep warnings as errors.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_WARNINGS_AS_ERRORS=OFF \
  -DCORVANE_SANITIZE=address,undefined -DCORVANE_FUZZ_AFL=ON -DBUILD_TESTING=OFF \
  "${launchers[@]}" > "$build/configure.log" || { cat "$build/configure.log"; exit 1; }
programs=()
for target in "${chosen[@]}"; do programs+=("fuzz_${target}_afl"); done
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-4}" --target "${programs[@]}"

# The dictionary of tokens each target's inputs are made of.
dictionary_of() {
  case "$1" in
    json_reader | argument_reader | record_reader) echo fuzz/dict/json.dict ;;
    url_parser | url_pattern) echo fuzz/dict/url.dict ;;
    bridge) echo fuzz/dict/bridge.dict ;;
    *) ;;
  esac
}

# afl-fuzz needs a crash to be a signal: both sanitizers abort; leaks are checked by the tests.
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0:allocator_may_return_null=1:max_malloc_fill_size=0
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:symbolize=0
export AFL_NO_UI=1 AFL_SKIP_CPUFREQ=1 AFL_NO_AFFINITY=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1
export AFL_MAP_SIZE=65536 AFL_FAST_CAL=1

fuzz_one() {
  local target=$1
  local seeds="$build/seeds/$target" findings="$build/findings/$target"
  rm -rf "$seeds" "$findings"
  mkdir -p "$seeds" "$build/findings"
  cp fuzz/corpus/"$target"/* "$seeds"/
  if [ -d "fuzz/regressions/$target" ]; then
    find "fuzz/regressions/$target" -maxdepth 1 -type f ! -name '.*' -exec cp {} "$seeds"/ \;
  fi
  local dictionary
  dictionary=$(dictionary_of "$target")
  afl-fuzz -i "$seeds" -o "$findings" -V "$seconds" -t 2000 -m none ${dictionary:+-x "$dictionary"} \
    -- "$build/fuzz/fuzz_${target}_afl" > "$build/findings/$target.log" 2>&1 || {
    echo "afl-fuzz failed for $target: see $build/findings/$target.log" >&2
    tail -20 "$build/findings/$target.log" >&2
  }
}

running=()
for target in "${chosen[@]}"; do
  echo "fuzzing $target for ${seconds}s"
  fuzz_one "$target" &
  running+=($!)
  while [ "$(jobs -rp | wc -l)" -ge "${FUZZ_JOBS:-3}" ]; do wait -n || true; done
done
for pid in "${running[@]}"; do wait "$pid" || true; done

found=0
printf '%-16s %12s %8s %8s %8s %6s\n' target executions exec/s corpus crashes hangs
for target in "${chosen[@]}"; do
  stats="$build/findings/$target/default/fuzzer_stats"
  if [ ! -f "$stats" ]; then
    printf '%-16s (no statistics: see %s)\n' "$target" "$build/findings/$target.log"
    found=1
    continue
  fi
  field() { sed -n "s/^$1 *: *//p" "$stats"; }
  printf '%-16s %12s %8s %8s %8s %6s\n' "$target" "$(field execs_done)" "$(field execs_per_sec)" \
    "$(field corpus_count)" "$(field saved_crashes)" "$(field saved_hangs)"
  if [ "$(field saved_crashes)" != 0 ] || [ "$(field saved_hangs)" != 0 ]; then
    found=1
    find "$build/findings/$target/default/crashes" "$build/findings/$target/default/hangs" \
      -type f -name 'id:*' -printf '  %p\n'
  fi
done
exit $found
