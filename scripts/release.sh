#!/usr/bin/env bash
# Builds every download into dist/: the Debian package and the portable tarball for Linux (one
# build, in build-linux/), and the Windows zip.
#
#   scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/lib/install-deps.sh release
rm -rf dist
mkdir -p dist

echo "== Linux: Debian package and tarball"
linux=$(scripts/lib/build-linux.sh build-linux dist | tail -n2)
deb=$(head -n1 <<<"$linux")
tarball=$(tail -n1 <<<"$linux")
echo "$deb"
echo "$tarball"
echo "== lintian"
lintian --display-info --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)
echo "lintian: no error and no warning"

echo "== Windows zip"
zip=$(scripts/lib/build-windows.sh dist | tail -n1)
echo "$zip"

echo "== dist/"
ls -l dist
