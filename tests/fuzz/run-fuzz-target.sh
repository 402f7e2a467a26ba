#!/usr/bin/env bash
# Usage: run-fuzz-target.sh TARGET SEED_CORPUS WORK_FOLDER SECONDS
# Runs one libFuzzer target for a bounded time from its seed corpus. New inputs and any
# crashing input go to the work folder in the build tree; the committed seeds stay as they
# are. libFuzzer exits non-zero on any finding, which fails the test.
set -euo pipefail
target=$1 seeds=$2 work=$3 seconds=$4
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts" "$work/home" "$work/config" "$work/data" "$work/cache" "$work/tmp"
mkdir -m 0700 -p "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
       XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
exec "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
     -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds"
