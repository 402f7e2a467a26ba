#!/usr/bin/env bash
# Usage: scripts/build.sh BUILD_DIR [cmake options...]  — configures and builds one tree.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
cmake -S "$root" -B "$root/$dir" "$@" >/dev/null
cmake --build "$root/$dir" --parallel "$(nproc)"
