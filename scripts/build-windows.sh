#!/usr/bin/env bash
# Cross-compiles the game for 64-bit Windows on Debian (MinGW-w64, SFML 2.6.2 built static
# from its release source, Release, warnings as errors) into build-windows/ and writes
# dist/fuel-run-<version>-windows-x64.zip. The zip's path is the last line printed.
#
#   scripts/build-windows.sh [--with-tests]     --with-tests: the unit tests too,
#                                               build-windows/tests/unit-tests.exe
set -euo pipefail
cd "$(dirname "$0")/.."
tests=OFF
case "${1:-}" in
  "") ;;
  --with-tests) tests=ON ;;
  *) echo "build-windows: unknown option '$1' (--with-tests)" >&2; exit 2 ;;
esac
scripts/install-deps.sh release >&2

cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DFUELRUN_SFML=source -DFUELRUN_WERROR=ON -DFUELRUN_TESTS="$tests" >&2
cmake --build build-windows -j"$(nproc)" >&2

rm -rf build-windows/package
(cd build-windows && cpack --config CPackConfig.cmake) >&2
zip=$(find build-windows/package -maxdepth 1 -name 'fuel-run-*-windows-x64.zip')
mkdir -p dist
cp "$zip" dist/
echo "$PWD/dist/$(basename "$zip")"
