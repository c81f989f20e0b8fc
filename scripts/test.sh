#!/usr/bin/env bash
# Installs what is missing, builds twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer), warnings as errors, and runs every test in a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUELRUN_WERROR=ON -DFUELRUN_BENCH=ON
cmake --build build -j"$jobs"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DFUELRUN_WERROR=ON -DFUELRUN_SANITIZE=ON
cmake --build build-asan -j"$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

echo "== tests, plain build"
scripts/with-xvfb.sh ctest --test-dir build -j"$jobs" --output-on-failure
echo "== tests, sanitizer build"
scripts/with-xvfb.sh ctest --test-dir build-asan -j"$jobs" --output-on-failure
echo "== all tests passed"
