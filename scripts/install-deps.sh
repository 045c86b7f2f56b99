#!/usr/bin/env bash
# Installs the Debian 12 packages that building and running the program need (`install-deps.sh run`,
# what scripts/start.sh installs), or those and what testing adds (`install-deps.sh test`, the
# default, what scripts/test.sh installs). Quick when they are all present.
set -euo pipefail

# Building the program, and running it on a display, or on Xvfb with a screenshot as
# scripts/start.sh does.
run_packages=(
  build-essential cmake pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev libglib2.0-dev
  nlohmann-json3-dev libsimdjson-dev libbrotli-dev libsqlite3-dev libpcre2-dev libicu-dev
  # the MIME database and the desktop's openers, for the files and links the program opens
  shared-mime-info desktop-file-utils xdg-utils
  # dbus-run-session, the program's session bus where there is none
  dbus
  # scripts/start.sh without a display: the virtual display, the window's search and the screenshot
  xvfb xdotool imagemagick
)

# The tests, the benchmarks, the format check, packaging and fuzzing.
test_packages=(
  git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  python3 python3-dbusmock dbus-x11
  xauth x11-utils iproute2
  # scripts/check-format.sh
  clang-format
  # `cpack -G DEB`: dpkg-shlibdeps works out the dependencies of what `file` finds to be programs
  dpkg-dev file
  # the package's test: Debian's own check of it, and the manual page read as man and lexgrog read it
  lintian man-db
  # scripts/fuzz.sh
  afl++
)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
