#!/usr/bin/env bash
# Installs what building and running need, builds the program and starts it; exits with the
# program's status. Arguments go to CMake's configure step, and stay in build/'s cache for every
# later start, e.g. scripts/start.sh -DCORVANE_LIVE_ORIGIN=http://127.0.0.1:8000
# Only the program is built: the tests are configured out of build/ (`cmake --preset default`
# brings them back; scripts/test.sh does that).
# Without a display the window opens on a virtual one (Xvfb), a screenshot is saved in the build
# directory's screenshots/, and Xvfb is stopped when the program ends; Ctrl+C (SIGINT), SIGTERM
# and SIGHUP are passed on to the program.
# CORVANE_START_PROGRAM=PATH (absolute, or from the checkout) starts PATH instead, without
# installing, configuring or building anything (the start command's tests use it); the screenshot
# then goes to screenshots/ beside PATH's folder.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -n "${CORVANE_START_PROGRAM:-}" ]; then
  program=$CORVANE_START_PROGRAM
else
  ./scripts/install-deps.sh run
  cmake --preset default -DBUILD_TESTING=OFF "$@"
  cmake --build --preset default --target corvane-os
  program=build/src/corvane-os
fi

bus=()
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session > /dev/null; then
  bus=(dbus-run-session --)
fi

if [ -n "${DISPLAY:-}" ]; then
  exec "${bus[@]}" "$program"
fi

app=
xvfb=
xvfb_log=
# Whether a process of the process group runs (one that has ended, and waits for its parent to
# collect it, holds nothing).
# shellcheck disable=SC2317 # called from the trap
group_runs() {
  local stat line state group
  for stat in /proc/[0-9]*/stat; do
    read -r line 2> /dev/null < "$stat" || continue
    read -r state _ group _ <<< "${line##*) }"
    if [ "$group" = "$1" ] && [ "$state" != Z ]; then return 0; fi
  done
  return 1
}
# Ends whatever is still running, the program (with everything it started) before the display it
# is on, and exits with the status the script had.
# shellcheck disable=SC2317 # called from the trap
finish() {
  local status=$?
  set +e
  if [ -n "$app" ]; then
    kill -TERM -- "-$app" 2> /dev/null
    wait "$app" 2> /dev/null
    # The program's own processes (the web engine's, the session bus) may still be ending, and
    # still on the display: the display is stopped once they are gone, or after 10 s.
    local left=50
    while group_runs "$app" && [ "$left" -gt 0 ]; do
      sleep 0.2
      left=$((left - 1))
    done
    kill -KILL -- "-$app" 2> /dev/null
  fi
  if [ -n "$xvfb" ]; then
    kill -TERM "$xvfb" 2> /dev/null
    wait "$xvfb" 2> /dev/null
  fi
  if [ -n "$xvfb_log" ]; then
    rm -f "$xvfb_log"
  fi
  exit "$status"
}
trap finish EXIT
# A signal to the script goes to the program's process group; the script then waits for it as
# when it ends by itself.
# shellcheck disable=SC2317 # called from the traps
pass_on() {
  if [ -n "$app" ]; then
    kill "-$1" -- "-$app" 2> /dev/null || true
  else
    exit $((128 + $(kill -l "$1")))
  fi
}
for signal in INT TERM HUP; do
  # shellcheck disable=SC2064 # the signal's name is fixed here
  trap "pass_on $signal" "$signal"
done

exec {display_fd}<> <(:)
# -noreset: the window's search below connects and leaves before the program may have connected,
# and the last client leaving would reset the server under the program's connection. In a session
# of its own, so that a Ctrl+C in the terminal, which reaches the script's whole process group,
# does not stop the display under the program: it is stopped after the program has ended.
# Xvfb takes the first display number free; one started at the same moment elsewhere can take it
# from under it, and it then ends without one. One that ends, or gives no number within 10 s, is
# started again, for 30 s at most; what the last one said is shown if none started.
xvfb_log=$(mktemp)
number=
deadline=$((SECONDS + 30))
while [ -z "$number" ] && [ "$SECONDS" -lt "$deadline" ]; do
  setsid Xvfb -displayfd "$display_fd" -screen 0 1600x1000x24 -nolisten tcp -noreset > "$xvfb_log" 2>&1 &
  xvfb=$!
  attempt_ends=$((SECONDS + 10))
  while ! read -r -t 0.5 -u "$display_fd" number; do
    number=
    if ! kill -0 "$xvfb" 2> /dev/null || [ "$SECONDS" -ge "$attempt_ends" ]; then break; fi
  done
  if [ -z "$number" ]; then
    kill -TERM "$xvfb" 2> /dev/null || true
    wait "$xvfb" 2> /dev/null || true
    xvfb=
  fi
done
if [ -z "$number" ]; then
  echo "Xvfb did not start within 30 s:" >&2
  cat "$xvfb_log" >&2
  exit 1
fi
export DISPLAY=":$number"
# The program runs in a process group (and session) of its own, so that a signal reaches it, the
# session bus and the web engine's processes together; a background job would ignore SIGINT, so
# its default comes back for the program.
setsid env --default-signal=INT,QUIT "${bus[@]}" "$program" &
app=$!
echo "no display: the window opens on Xvfb $DISPLAY"

running() { kill -0 "$app" 2> /dev/null; }
shown() { xdotool search --onlyvisible --name '^Corvane$' > /dev/null 2>&1; }
deadline=$((SECONDS + 30))
while running && ! shown && [ "$SECONDS" -lt "$deadline" ]; do
  sleep 0.2
done
if running && shown; then
  sleep 3 # let the page paint
  screenshot="$(dirname "$(dirname "$program")")/screenshots/start.png"
  mkdir -p "$(dirname "$screenshot")"
  if running && import -window root "$screenshot"; then
    echo "screenshot of the window: $screenshot"
  fi
elif running; then
  echo "the window did not appear within 30 s" >&2
fi

# wait returns early when a signal comes in; the program is waited for until it has ended.
status=0
while :; do
  wait "$app" && status=0 || status=$?
  running || break
done
exit "$status"
