#!/usr/bin/env bash
# Cross-compiles the game for 64-bit Windows on Debian (MinGW-w64, SFML built static from the
# release source cmake/Dependencies.cmake names, Release, warnings as errors) into build-windows/ and writes
# fuel-run-<version>-windows-x64.zip into OUTPUT (default dist/). The zip's path is the last
# line on standard output; the build's own messages go to standard error.
#
#   scripts/lib/build-windows.sh [--with-tests] [OUTPUT]
#
#   --with-tests   the unit tests too: build-windows/tests/unit-tests.exe
#
# Needs the release group of scripts/lib/install-deps.sh (the test group with --with-tests).
set -euo pipefail
cd "$(dirname "$0")/../.."
tests=OFF
if [ "${1:-}" = "--with-tests" ]; then
  tests=ON
  shift
fi
output=${1:-dist}

cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DFUELRUN_SFML=source -DFUELRUN_WERROR=ON -DFUELRUN_TESTS="$tests" >&2
cmake --build build-windows -j"$(nproc)" >&2

rm -rf build-windows/package
(cd build-windows && cpack --config CPackConfig.cmake) >&2
zip=$(find build-windows/package -maxdepth 1 -name 'fuel-run-*-windows-x64.zip')
mkdir -p "$output"
cp "$zip" "$output/"
echo "$(cd "$output" && pwd)/$(basename "$zip")"
