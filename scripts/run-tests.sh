#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: optimised, and under
# AddressSanitizer + UndefinedBehaviorSanitizer with Blitz++ bounds checks; then runs each
# fuzz target (clang, libFuzzer) for a bounded time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"

bash "$root/scripts/install-deps.sh"

bash "$root/scripts/build.sh" build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_SANITIZE=ON -DTW_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs"

bash "$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=Release
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"

CC=clang CXX=clang++ bash "$root/scripts/build.sh" build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_FUZZ=ON
ctest --test-dir "$root/build-fuzz" --output-on-failure --parallel "$jobs"
