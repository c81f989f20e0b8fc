#!/usr/bin/env bash
# Installs what is missing, builds twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer), warnings as errors, and runs every test in a private Xvfb.
# The Windows build is cross-compiled too; its unit tests and its zip run under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUELRUN_WERROR=ON -DFUELRUN_BENCH=ON
cmake --build build -j"$jobs"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DFUELRUN_WERROR=ON -DFUELRUN_SANITIZE=ON
cmake --build build-asan -j"$jobs"

echo "== Windows build: cross-compiled with MinGW-w64, the zip, the unit tests"
windows_zip=$(scripts/build-windows.sh --with-tests | tail -n 1)

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

echo "== unit tests, Windows build under Wine"
(cd build-windows && ../scripts/with-xvfb.sh ../scripts/wine.sh tests/unit-tests.exe)
echo "== tests, plain build (the Windows zip under Wine too)"
FUELRUN_WINDOWS_GAME="$windows_zip" scripts/with-xvfb.sh ctest --test-dir build -j"$jobs" --output-on-failure
echo "== tests, sanitizer build"
scripts/with-xvfb.sh ctest --test-dir build-asan -j"$jobs" --output-on-failure
echo "== all tests passed"
