#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in three passes: under
# AddressSanitizer + UndefinedBehaviorSanitizer with Blitz++ bounds checks (clang), where each
# fuzz target (libFuzzer) also runs for a bounded time; optimised; and the suites that run on
# worker threads under ThreadSanitizer. Each stage's wall and processor time is printed.
# The program is built with clang, which compiles it in two thirds of gcc's time to the same
# results; the ThreadSanitizer pass is built with gcc, so gcc still compiles the layers.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
source "$root/scripts/stage-times.sh"

tw_stage "install" bash "$root/scripts/install-deps.sh"

CC=clang CXX=clang++ tw_stage "build (sanitizers, fuzz)" bash "$root/scripts/build.sh" build-sanitizers \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_SANITIZE=ON -DTW_FUZZ=ON -DTW_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  tw_stage "tests (sanitizers, fuzz)" ctest --test-dir "$root/build-sanitizers" --output-on-failure --parallel "$jobs"

# The same tree and compiler as the demo's (scripts/run-demo.sh).
CC=clang CXX=clang++ tw_stage "build (optimised)" bash "$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=Release
tw_stage "tests (optimised)" ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"

# Qt is not built with ThreadSanitizer, so its own synchronisation is invisible to it: the
# sanitizer ignores what the uninstrumented libraries touch and checks all of ours.
tw_stage "build (ThreadSanitizer)" bash "$root/scripts/build.sh" build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_TSAN=ON
TSAN_OPTIONS=halt_on_error=1:ignore_noninstrumented_modules=1 \
  tw_stage "tests (ThreadSanitizer)" ctest --test-dir "$root/build-tsan" --output-on-failure --parallel "$jobs"
