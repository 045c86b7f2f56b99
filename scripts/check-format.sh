#!/usr/bin/env bash
# Fails when a C or C++ source of the tree is not formatted as .clang-format says, naming each one.
# Format them with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t sources < <(git ls-files '*.cpp' '*.hpp' '*.c' '*.h')
else
  mapfile -t sources < <(find . -path './build*' -prune -o -type f \
    \( -name '*.cpp' -o -name '*.hpp' -o -name '*.c' -o -name '*.h' \) -print | sort)
fi

unformatted=()
for source in "${sources[@]}"; do
  [ -f "$source" ] || continue
  if ! clang-format --dry-run --Werror "$source" >/dev/null 2>&1; then
    unformatted+=("$source")
  fi
done

if [ ${#unformatted[@]} -ne 0 ]; then
  echo "not formatted as .clang-format says (clang-format -i FILE... formats them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "format: ${#sources[@]} sources formatted as .clang-format says"
