#!/usr/bin/env bash
# Runs the runtime probe under Xvfb and a private session bus; passes when it exits with the
# expected status and its output holds the expected line exactly. With `display-option`, the probe
# is told its display by GTK's --display alone, with DISPLAY unset.
#   run_probe.sh PROBE MODE STATUS LINE [display-option]
set -uo pipefail
probe=$1 mode=$2 want_status=$3 want_line=$4 display_by=${5:-environment}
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
if [ "$display_by" = display-option ]; then
  display=(env -u DISPLAY "$probe" "$mode" "--display=:$number")
else
  display=(env DISPLAY=":$number" "$probe" "$mode")
fi
output=$(XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" NO_AT_BRIDGE=1 GTK_A11Y=none \
  timeout 60 dbus-run-session -- "${display[@]}" 2>&1)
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
