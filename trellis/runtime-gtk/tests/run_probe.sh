#!/usr/bin/env bash
# Runs the runtime probe under Xvfb and a private session bus; passes when it exits with the
# expected status and its output holds the expected line exactly.
#   run_probe.sh PROBE MODE STATUS LINE
set -uo pipefail
probe=$1 mode=$2 want_status=$3 want_line=$4
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
output=$(XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" NO_AT_BRIDGE=1 GTK_A11Y=none \
  timeout 60 xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" dbus-run-session -- "$probe" "$mode" 2>&1)
status=$?
if [ "$status" -ne "$want_status" ]; then
  printf 'exit status %s, want %s; output:\n%s\n' "$status" "$want_status" "$output"
  exit 1
fi
if ! grep -qxF -- "$want_line" <<< "$output"; then
  printf 'no line %s in the output:\n%s\n' "$want_line" "$output"
  exit 1
fi
echo "exit status $status with: $want_line"
