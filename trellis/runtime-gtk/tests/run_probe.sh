#!/usr/bin/env bash
# Runs the runtime probe under Xvfb and a private session bus; passes when it exits with the
# expected status and its output holds the expected line exactly.
#   run_probe.sh PROBE MODE STATUS LINE
set -uo pipefail
probe=$1 mode=$2 want_status=$3 want_line=$4
home=$(mktemp -d)
# The X server picks a free display itself, so that runs side by side never pick the same one.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1600x1000x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null; rm -rf "$home"' EXIT
if ! read -r -t 30 -u "$display_fd" number; then
  echo "Xvfb did not start"
  exit 1
fi
output=$(DISPLAY=":$number" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" NO_AT_BRIDGE=1 GTK_A11Y=none \
  timeout 60 dbus-run-session -- "$probe" "$mode" 2>&1)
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
