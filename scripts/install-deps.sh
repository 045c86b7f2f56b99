#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing need. Quick when they are all present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libglib2.0-dev shared-mime-info
  nlohmann-json3-dev libbrotli-dev libsqlite3-dev libpcre2-dev libicu-dev
  python3 python3-dbusmock dbus dbus-x11
  xvfb xauth xdotool x11-utils imagemagick iproute2
  desktop-file-utils xdg-utils
  # scripts/check-format.sh
  clang-format
  # `cpack -G DEB`: dpkg-shlibdeps works out the dependencies of what `file` finds to be programs
  dpkg-dev file
  # scripts/fuzz.sh
  afl++
)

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
