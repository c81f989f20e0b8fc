#!/usr/bin/env bash
# Starts the game COUNT times (default 20), each time on a fresh Xvfb in its default
# configuration, which resets whenever its last client leaves, as an xinit or kiosk session
# does. Each start lasts until the game's first console line (printed once its window is
# open) or until the game ends; then the game and the server are stopped.
#
#   scripts/starts.sh [COUNT] [BUILD-DIR]      (default build; the game must be built)
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-20}
build=$(cd "${2:-build}" && pwd)
[ -x "$build/fuel-run" ] || { echo "starts: no game at $build/fuel-run; build it first" >&2; exit 1; }
work=$(mktemp -d)
server=""
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

windows=0
for start in $(seq "$count"); do
  : >"$work/display"
  Xvfb -displayfd 5 -screen 0 800x800x24 -nolisten tcp 5>"$work/display" >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || { echo "starts: Xvfb did not start" >&2; exit 1; }
  (cd "$build" && DISPLAY=":$(head -n1 "$work/display")" exec ./fuel-run) >"$work/out" 2>"$work/err" &
  game=$!
  for _ in $(seq 600); do
    [ -s "$work/out" ] && break
    kill -0 "$game" 2>/dev/null || break
    sleep 0.05
  done
  if [ -s "$work/out" ]; then
    windows=$((windows + 1))
    kill "$game" && wait "$game" 2>/dev/null || true
  else
    status=0
    wait "$game" 2>/dev/null || status=$?
    echo "start $start: no window, status $status: $(tail -n1 "$work/err")"
  fi
  game=""
  kill "$server" && wait "$server" 2>/dev/null || true
  server=""
done
echo "starts: $count, windows opened: $windows"
[ "$windows" -eq "$count" ]
