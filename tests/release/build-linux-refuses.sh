#!/usr/bin/env bash
# scripts/lib/build-linux.sh stops with a sentence that says why, before it builds anything,
# where it cannot build reproducible downloads: an architecture dpkg does not know, and a
# source without history when no SOURCE_DATE_EPOCH is given (it never takes the clock's time).
#
#   tests/release/build-linux-refuses.sh
set -uo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect NAME PATTERN COMMAND...: COMMAND fails and its last line matches PATTERN.
expect() {
  local name=$1 pattern=$2 output status
  shift 2
  output=$("$@" 2>&1)
  status=$?
  echo "$name: status $status: $(tail -n 1 <<<"$output")"
  if [ "$status" -eq 0 ] || ! tail -n 1 <<<"$output" | grep -qE "$pattern"; then
    echo "FAILED: $name: expected a failure whose last line matches /$pattern/; it printed:"
    tail -n 5 <<<"$output"
    failed=1
  fi
}

expect "unknown architecture" "^build-linux: .*'no-such-arch'" \
  "$source/scripts/lib/build-linux.sh" --arch no-such-arch "$work/build" "$work/dist"

# A source without history: the script alone, outside any clone.
mkdir -p "$work/source/scripts/lib"
cp "$source/scripts/lib/build-linux.sh" "$work/source/scripts/lib/"
expect "no history, no SOURCE_DATE_EPOCH" "^build-linux: .*set SOURCE_DATE_EPOCH" \
  env -u SOURCE_DATE_EPOCH "$work/source/scripts/lib/build-linux.sh" "$work/build" "$work/dist"
[ ! -e "$work/build" ] || { echo "FAILED: it began a build in $work/build"; failed=1; }
exit "$failed"
