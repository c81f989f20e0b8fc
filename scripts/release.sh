#!/usr/bin/env bash
# Builds every download into dist/: for each Linux architecture (this machine's, and the others
# that scripts/lib/platforms.sh names, cross-compiled) the Debian package and the portable
# tarball from one build (build-linux/, build-linux-ARCH/), and the Windows zip.
#
#   scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/say-failure.sh
scripts/lib/install-deps.sh release
# Asked before anything is built: a loop over a failed question would build no Linux download
# and say nothing.
architectures=$(scripts/lib/platforms.sh architectures)
[ -n "$architectures" ] || { echo "release: platforms.sh names no architecture" >&2; exit 1; }
rm -rf dist
mkdir -p dist

for arch in $architectures; do
  echo "== Linux $arch: Debian package and tarball"
  step=$SECONDS
  linux=$(scripts/lib/build-linux.sh --arch "$arch" | tail -n2)
  deb=$(head -n1 <<<"$linux")
  echo "$deb"
  tail -n1 <<<"$linux"
  echo "== lintian"
  scripts/lib/lint-deb.sh --display-info "$deb" 2> >(grep -v 'running with root privileges' >&2)
  echo "lintian: no error and no warning"
  echo "== Linux $arch took $((SECONDS - step)) s"
done

echo "== Windows zip"
zip=$(scripts/lib/build-windows.sh dist | tail -n1)
echo "$zip"

echo "== dist/"
ls -l dist
