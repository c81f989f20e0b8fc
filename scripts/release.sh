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
version=$(dpkg-deb --field "$deb" Version)
if [ -x scripts/build-windows.sh ]; then
  scripts/build-windows.sh
  zip="dist/fuel-run-$version-windows-x64.zip"
  [ -f "$zip" ] || { echo "release: scripts/build-windows.sh did not write $zip" >&2; exit 1; }
else
  echo "release: no scripts/build-windows.sh (or not executable): no Windows zip this time" >&2
fi

echo "== dist/"
ls -l dist
