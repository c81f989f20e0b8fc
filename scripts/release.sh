#!/usr/bin/env bash
# Builds every download into dist/: the Debian package and the Windows zip.
#
#   scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh release
rm -rf dist
mkdir -p dist

echo "== Debian package"
deb=$(scripts/build-deb.sh build-deb dist | tail -n1)
echo "== lintian"
lintian --info --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)
echo "lintian: no error and no warning"

echo "== Windows zip"
# scripts/build-windows.sh builds the Windows version and writes its zip into dist/.
if [ -x scripts/build-windows.sh ]; then
  scripts/build-windows.sh
else
  echo "release: scripts/build-windows.sh is missing: no Windows zip this time" >&2
fi

echo "== dist/"
ls -l dist
