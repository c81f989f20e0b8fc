#!/usr/bin/env bash
# The test command on a machine where nothing has run yet (tests/release/new-machine.sh), from a
# copy of this source in a folder whose path holds a space: it gets through its install check and
# machine check to its first build, or stops with a line that says why. A stop without a line
# fails.
#
#   tests/release/test-command-starts-on-a-new-machine.sh
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
if [ "${1:-}" != --inside ]; then
  exec "$source_dir/tests/release/new-machine.sh" "$0" --inside
fi

copy="/tmp/a new machine/fuel-run"
mkdir -p "$copy"
# The files a clone has, as they are in this working tree.
git -c safe.directory="$source_dir" -C "$source_dir" ls-files -z --cached --others --exclude-standard |
  tar -C "$source_dir" --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -C "$copy" --no-same-owner -xf -
log=/tmp/test-command.log
# Its first build's configure starts with the compiler's name.
readonly first_build="-- The C compiler identification is"
setsid "$copy/scripts/test.sh" >"$log" 2>&1 </dev/null &
command=$!
while kill -0 "$command" 2>/dev/null && ! grep -q -- "^$first_build" "$log"; do
  sleep 0.2
done
if grep -q -- "^$first_build" "$log"; then
  kill -- -"$command"
  wait "$command" || true
  sed -n "1,/^$first_build/p" "$log"
  echo "the test command got to its first build"
  exit 0
fi
status=0
wait "$command" || status=$?
cat "$log"
last=$(sed '/^[[:space:]]*$/d' "$log" | tail -n 1)
if [ -z "$last" ]; then
  echo "FAILED: the test command stopped (exit $status) before its first build and said nothing"
  exit 1
fi
echo "the test command stopped (exit $status) before its first build, saying: $last"
