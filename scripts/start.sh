#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset default "$@"
cmake --build --preset default

if [ ! -x build/src/corvane-os ]; then
  echo "built; the program does not open a window yet"
  exit 0
fi
exec build/src/corvane-os
