#!/usr/bin/env bash
# scripts/lib/platforms.sh fails, saying why, on a release it does not name (where it cannot
# tell which systems a build's downloads run on), and scripts/release.sh stops when platforms.sh
# fails, before it builds any download.
#
#   tests/release/platforms-failures-stop.sh
set -uo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect NAME PATTERN COMMAND...: COMMAND fails, prints nothing on its standard output, and
# the last line of its errors matches PATTERN.
expect() {
  local name=$1 pattern=$2 status
  shift 2
  "$@" >"$work/out" 2>"$work/err"
  status=$?
  echo "$name: status $status: $(tail -n 1 "$work/err")"
  if [ "$status" -eq 0 ] || [ -s "$work/out" ] || ! tail -n 1 "$work/err" | grep -qE "$pattern"; then
    echo "FAILED: $name: expected a failure, no output and last an error matching /$pattern/; it printed:"
    tail -n 5 "$work/out" "$work/err"
    failed=1
  fi
}

# A system of a Debian release that platforms.sh does not name, in a mount namespace of its own.
printf 'ID=debian\nVERSION_CODENAME=no-such-release\n' >"$work/os-release"
namespace=(unshare --mount)
[ "$(id -u)" -eq 0 ] || namespace=(unshare --map-root-user --mount)
for question in download-trees fresh-trees; do
  # shellcheck disable=SC2016 # the inner shell expands them
  expect "platforms.sh $question on another release" "^platforms.sh: .*'no-such-release' is none of" \
    "${namespace[@]}" sh -c 'mount --bind "$0" /etc/os-release && exec "$1" "$2"' \
    "$work/os-release" "$source/scripts/lib/platforms.sh" "$question"
done

# release.sh in a copy whose helpers but platforms.sh do nothing and say so.
mkdir -p "$work/source/scripts/lib"
cp "$source/scripts/release.sh" "$work/source/scripts/"
cp "$source/scripts/lib/say-failure.sh" "$work/source/scripts/lib/"
for helper in install-deps build-linux build-windows lint-deb; do
  printf '#!/bin/sh\necho "%s ran" >>"%s"\n' "$helper" "$work/ran" >"$work/source/scripts/lib/$helper.sh"
done
printf '#!/bin/sh\necho "platforms.sh: fails here" >&2\nexit 2\n' >"$work/source/scripts/lib/platforms.sh"
chmod +x "$work/source/scripts/lib/"*.sh
# Its last line names the command that failed, after platforms.sh's own reason.
expect "release.sh when platforms.sh fails" "^== FAILED \(exit 2\) at .*release.sh line [0-9]+: .*platforms.sh architectures" \
  "$work/source/scripts/release.sh"
grep -q "^platforms.sh: fails here$" "$work/err" || { echo "FAILED: release.sh hid platforms.sh's reason"; failed=1; }
if grep -v "^install-deps ran$" "$work/ran"; then
  echo "FAILED: release.sh went on to build"
  failed=1
fi
[ ! -e "$work/source/dist" ] || { echo "FAILED: release.sh made dist/"; failed=1; }
exit "$failed"
