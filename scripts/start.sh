#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Arguments go to CMake's configure step,
# e.g. scripts/start.sh -DCORVANE_LIVE_ORIGIN=http://127.0.0.1:8000
# Without a display the window opens on a virtual one (Xvfb) and a screenshot is saved.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset default "$@"
cmake --build --preset default

program=build/src/corvane-os
bus=()
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session > /dev/null; then
  bus=(dbus-run-session --)
fi

if [ -n "${DISPLAY:-}" ]; then
  exec "${bus[@]}" "$program"
fi

screenshot="build/screenshots/start.png"
mkdir -p "$(dirname "$screenshot")"
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1600x1000x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
read -r -u "$display_fd" number
export DISPLAY=":$number"
"${bus[@]}" "$program" &
app=$!
trap 'kill "$app" 2> /dev/null; kill "$xvfb" 2> /dev/null' EXIT
echo "no display: the window opens on Xvfb $DISPLAY"
if timeout 30 xdotool search --sync --onlyvisible --name '^Corvane$' > /dev/null; then
  sleep 3  # let the page paint
  import -window root "$screenshot"
  echo "screenshot of the window: $screenshot"
else
  echo "the window did not appear within 30 s" >&2
fi
wait "$app"
