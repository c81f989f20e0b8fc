#!/usr/bin/env bash
# A clone that git cannot read (as on a player's system without git) configures for playing:
# only the man page needs the release's date, so only an install stops, saying how to give it;
# given SOURCE_DATE_EPOCH, the page carries that date.
#
#   tests/release/clone-without-git.sh
set -uo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $1"
  [ $# -lt 2 ] || tail -n 15 <<<"$2"
  failed=1
}

# The tracked files as they are now, and a .git that git cannot read.
mkdir -p "$work/clone/.git"
git -C "$source" ls-files -z | (cd "$source" && tar --null -T - -cf -) | tar -x -C "$work/clone" ||
  { echo "cannot copy the source"; exit 1; }
# configure ENV...: the configuration's output, with env's ENV arguments.
configure() {
  env "$@" cmake -S "$work/clone" -B "$work/build" -DFUELRUN_SFML=system -DFUELRUN_TESTS=OFF -DFUELRUN_BENCH=OFF 2>&1
}

output=$(configure -u SOURCE_DATE_EPOCH)
status=$?
echo "configure without SOURCE_DATE_EPOCH: status $status"
[ "$status" -eq 0 ] || fail "the configuration stopped" "$output"
grep -q "^-- Fuel Run: no date for the man page" <<<"$output" || fail "it did not say that the page has no date" "$output"

output=$(env -u SOURCE_DATE_EPOCH cmake --install "$work/build" --prefix "$work/installed" 2>&1)
status=$?
echo "install without a date: status $status"
[ "$status" -ne 0 ] || fail "the install went on without a date" "$output"
# CMake wraps the message's lines.
tr -s ' \n' ' ' <<<"$output" | grep -q "set SOURCE_DATE_EPOCH" || fail "the install did not say how to give the date" "$output"
[ ! -e "$work/installed" ] || fail "it installed $(find "$work/installed" ! -type d | head -n 3)"

output=$(configure SOURCE_DATE_EPOCH=1700000000)
status=$?
echo "configure with SOURCE_DATE_EPOCH=1700000000: status $status, $(head -n1 "$work/build/packaging/fuel-run.6" 2>&1)"
[ "$status" -eq 0 ] || fail "the configuration stopped" "$output"
grep -q '^\.TH FUEL-RUN 6 "2023-11-14" ' "$work/build/packaging/fuel-run.6" || fail "the page's date is not the given one"
exit "$failed"
