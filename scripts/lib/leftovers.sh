#!/usr/bin/env bash
# What a run of tests left behind: processes it started that still run, and files it made in
# /tmp (X servers' sockets and lock files above all, which ignore TMPDIR).
#
#   leftovers.sh begin STATE   notes, in the folder STATE, what this user has in /tmp and which
#                              processes live now
#   leftovers.sh check STATE   waits for the run's processes to end, then fails, naming them, if
#                              any still runs, or if a file new in /tmp stays that no process
#                              from before the run holds; stops what it names
#
# The run's processes are those whose environment carries FUELRUN_RUN with this run's value:
# the caller exports it before it starts anything. FUELRUN_LEFTOVERS_WAIT (seconds, default 30)
# bounds the wait for them, and for files of other programs that come and go in a moment.
set -euo pipefail

fail() {
  echo "leftovers: $*" >&2
  exit 2
}

# What this user owns in /tmp and in the X servers' socket folder, one path a line. The socket
# folder itself is the machine's, made by whichever X server ran first, and no leftover.
tmp_listing() {
  local folders=(/tmp)
  [ ! -d /tmp/.X11-unix ] || folders+=(/tmp/.X11-unix)
  find "${folders[@]}" -mindepth 1 -maxdepth 1 -user "$(id -u)" ! -path /tmp/.X11-unix -print 2>/dev/null | sort || true
}

# Every live process as "PID:START", START being its start time in clock ticks since boot, so
# that a process number used again is not taken for the one noted.
process_keys() {
  local stat
  for stat in /proc/[0-9]*/stat; do
    process_key "$(basename "$(dirname "$stat")")"
  done
}

# The command's name, in parentheses, may hold spaces: the fields after it are counted.
process_key() {
  { sed -n 's/^\([0-9]*\) (.*) \(.*\)$/\1 \2/p' "/proc/$1/stat" || true; } 2>/dev/null | awk '{ print $1 ":" $21 }'
}

# This shell and its ancestors carry the mark too, as do the commands of this check.
is_this_check() {
  local pid=$1 parent
  while [ "$pid" -gt 1 ]; do
    [ "$pid" -ne "$$" ] || return 0
    parent=$(awk '/^PPid:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || return 1
    [ -n "$parent" ] || return 1
    pid=$parent
  done
  return 1
}
ancestors() {
  local pid=$$
  while [ "$pid" -gt 1 ]; do
    echo "$pid"
    pid=$(awk '/^PPid:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || break
    [ -n "$pid" ] || break
  done
}

# The run's processes that live now, one PID a line.
run_processes() {
  local environ pid own
  own=$(ancestors)
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    grep -qxF "$pid" <<<"$own" && continue
    { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "FUELRUN_RUN=$FUELRUN_RUN" || continue
    is_this_check "$pid" && continue
    echo "$pid"
  done
}

describe() {
  local pid
  for pid in "$@"; do
    echo "  process $pid: $({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null)"
  done
}

# Whether a process that lived before the run holds PATH: an X server's listening socket (as
# /proc/net/unix names it), or a file open.
held_from_before() {
  local path=$1 before=$2 fd pid key
  local socket_inodes=""
  [ -S "$path" ] && socket_inodes=$(awk -v path="$path" '$NF == path { print $7 }' /proc/net/unix)
  for fd in /proc/[0-9]*/fd/*; do
    local target
    target=$(readlink "$fd" 2>/dev/null) || continue
    case "$target" in
      "$path" | "$path"/*) ;;
      socket:\[*\])
        [ -n "$socket_inodes" ] || continue
        local inode=${target#socket:[}
        grep -qxF "${inode%]}" <<<"$socket_inodes" || continue ;;
      *) continue ;;
    esac
    pid=${fd#/proc/}
    pid=${pid%%/*}
    key=$(process_key "$pid")
    [ -n "$key" ] && grep -qxF "$key" "$before" && return 0
  done
  return 1
}

begin() {
  local state=$1
  mkdir -p "$state"
  tmp_listing >"$state/tmp"
  process_keys >"$state/processes"
}

check() {
  local state=$1
  [ -n "${FUELRUN_RUN:-}" ] || fail "FUELRUN_RUN names no run"
  [ -e "$state/tmp" ] && [ -e "$state/processes" ] || fail "nothing noted in $state (leftovers.sh begin)"
  local deadline=$((SECONDS + ${FUELRUN_LEFTOVERS_WAIT:-30}))
  local running
  running=$(run_processes)
  # What the run stopped may still be on its way out.
  while [ -n "$running" ] && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.2
    running=$(run_processes)
  done
  # Other programs of this user beside the run (a compiler's files, say) come and go in /tmp in a
  # moment: what stays until the deadline is left.
  local new path left=()
  new=$(comm -13 "$state/tmp" <(tmp_listing))
  while [ -n "$new" ] && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.2
    new=$(comm -12 <(echo "$new") <(tmp_listing))
  done
  while IFS= read -r path; do
    [ -n "$path" ] && [ -e "$path" ] || continue
    held_from_before "$path" "$state/processes" || left+=("$path")
  done <<<"$new"
  local status=0
  if [ -n "$running" ]; then
    echo "== FAILED: the run left these processes running (stopped now):"
    # shellcheck disable=SC2086 # one PID a word
    describe $running
    # shellcheck disable=SC2086
    kill $running 2>/dev/null || true
    status=1
  fi
  if [ ${#left[@]} -gt 0 ]; then
    echo "== FAILED: the run left these files in /tmp:"
    printf '  %s\n' "${left[@]}"
    status=1
  fi
  return "$status"
}

[ $# -eq 2 ] || fail "usage: leftovers.sh begin|check STATE"
case "$1" in
  begin) begin "$2" ;;
  check) check "$2" ;;
  *) fail "usage: leftovers.sh begin|check STATE" ;;
esac
