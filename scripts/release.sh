#!/usr/bin/env bash
# Builds every download into dist/: the Debian package and the Windows zip.
#
#   scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/lib/install-deps.sh release
rm -rf dist
mkdir -p dist

echo "== Debian package"
deb=$(scripts/lib/build-deb.sh build-deb dist | tail -n1)
echo "== lintian"
lintian --display-info --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)
echo "lintian: no error and no warning"

echo "== Windows zip"
zip=$(scripts/lib/build-windows.sh dist | tail -n1)
echo "$zip"

echo "== dist/"
ls -l dist
