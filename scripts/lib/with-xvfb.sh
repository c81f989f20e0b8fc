#!/usr/bin/env bash
# Runs a command with DISPLAY pointing at a private Xvfb that lives as long as the command.
set -euo pipefail
# -noreset: the unit tests and benchmarks come and go as many short clients, and each would
# race the server's reset after the last one leaves. The game's own start on a server that
# resets is covered by the end-to-end tests, which start their own.
tmp=$(mktemp)
Xvfb -displayfd 5 -screen 0 800x800x24 -nolisten tcp -noreset 5>"$tmp" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$tmp"' EXIT
for _ in $(seq 100); do
  [ -s "$tmp" ] && break
  sleep 0.05
done
[ -s "$tmp" ] || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$tmp")"
"$@"
