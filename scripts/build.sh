#!/usr/bin/env bash
# Usage: scripts/build.sh BUILD_DIR [cmake options...] [-- build targets...]
# Configures and builds one tree: every target, or only those named after "--".
# A new tree is made with Ninja when it is installed; a tree keeps the generator it was
# made with.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
options=() targets=()
while (($#)); do
  if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
  options+=("$1"); shift
done
if [ ! -f "$root/$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then
  options+=(-G Ninja)
fi
cmake -S "$root" -B "$root/$dir" "${options[@]}" >/dev/null
if ((${#targets[@]})); then
  cmake --build "$root/$dir" --parallel "$(nproc)" --target "${targets[@]}"
else
  cmake --build "$root/$dir" --parallel "$(nproc)"
fi
