#!/usr/bin/env bash
# The test command's end-of-run check (scripts/lib/leftovers.sh) on a run that leaks an X server,
# as a test that forgets its Xvfb would: it fails, naming the server and its socket in /tmp, and
# stops it; once nothing of the run is left, the same check passes. On a machine where nothing
# has run yet (tests/release/new-machine.sh), so that no other program's files come into it.
#
#   tests/release/leftovers-are-caught.sh
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
if [ "${1:-}" != --inside ]; then
  exec "$source_dir/tests/release/new-machine.sh" "$0" --inside
fi
leftovers=$source_dir/scripts/lib/leftovers.sh
work=$(mktemp -d)
export FUELRUN_RUN=leaking-run FUELRUN_LEFTOVERS_WAIT=2
failed=0

"$leftovers" begin "$work/state"
# The server goes into a session of its own, as a daemon does, and nobody stops it.
setsid Xvfb -displayfd 3 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
while [ ! -s "$work/display" ] && kill -0 "$server" 2>/dev/null; do
  sleep 0.05
done
[ -s "$work/display" ] || { echo "FAILED: Xvfb did not start"; exit 1; }
display=$(head -n 1 "$work/display")
socket=/tmp/.X11-unix/X$display

status=0
"$leftovers" check "$work/state" >"$work/report" 2>&1 || status=$?
cat "$work/report"
[ "$status" -ne 0 ] || { echo "FAILED: the check passed a run that left an X server running"; failed=1; }
grep -q "^  process $server: Xvfb " "$work/report" || { echo "FAILED: the report does not name the server"; failed=1; }
grep -qxF "  $socket" "$work/report" || { echo "FAILED: the report does not name $socket"; failed=1; }
# The check stopped the server it named (or this does, so as to leave nothing either).
ended() { [ "$(ps -o stat= -p "$server" | cut -c1)" != R ] && [ "$(ps -o stat= -p "$server" | cut -c1)" != S ]; }
for _ in $(seq 100); do
  ended && break
  sleep 0.1
done
if ! ended; then
  echo "FAILED: the check left the server running"
  failed=1
  kill "$server"
fi
wait "$server" || true

status=0
"$leftovers" check "$work/state" >"$work/report" 2>&1 || status=$?
cat "$work/report"
[ "$status" -eq 0 ] || { echo "FAILED: the check failed a run that left nothing"; failed=1; }
exit "$failed"
