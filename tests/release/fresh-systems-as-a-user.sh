#!/usr/bin/env bash
# The test command's parts that need root elsewhere, as a user who is not root and has no sudo,
# in that user's own login environment (the PATH of /etc/login.defs and /etc/profile, which holds
# no /usr/sbin), from a folder whose path holds a space: install-deps.sh with every package there
# asks no sudo; fresh-debian.sh makes a fresh system from a bootstrapped one, runs commands in it
# as its root (online and offline), and removes it; desktop.sh starts sway and sends it a key.
# Afterwards every file in the folder is that user's, `rm -rf` of it works as that user, and no
# process works in the folder nor any mount lies under it, in whichever namespace.
#
#   tests/release/fresh-systems-as-a-user.sh FRESH-DIR TREE
#
# FRESH-DIR holds TREE.tar (fresh-debian.sh bootstrap). Run as root, this makes such a user for
# itself (useradd -m, which gives it subordinate ids), logs in as it (runuser -l) and removes it
# again; run as a user, it is that user, in a login shell with nothing of the caller's
# environment.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 FRESH-DIR TREE" >&2; exit 2; }
fresh=$1 tree=$2
source_dir=$(realpath "$(dirname "$0")/../..")

fail() {
  echo "FAILED: $*"
  exit 1
}

user=$(id -un)
made_user=false
folder=$(mktemp -d "${TMPDIR:-/tmp}/fuel run as a user.XXXXXX")
desktop=""
# sway's messages, kept outside the folder, which holds only what the user writes.
log=$(mktemp)

# COMMAND as the user, in a login shell of theirs, in the folder this runs in: the argument list
# of that, in user_command.
user_command=()
user_login() {
  local line
  line="export $marker=$(printf '%q' "$folder") && cd $(printf '%q' "$PWD") && exec $(printf '%q ' "$@")"
  if $made_user; then
    user_command=(/usr/sbin/runuser -l "$user" -c "$line")
  else
    user_command=(/usr/bin/env -i HOME="$HOME" USER="$user" LOGNAME="$user" SHELL=/bin/bash /bin/bash -l -c "$line")
  fi
}
as_user() {
  user_login "$@"
  "${user_command[@]}"
}

# Every command started as the user carries this in its environment, and so does whatever it
# starts that keeps its environment.
readonly marker=FUELRUN_USER_TEST_FOLDER
# What the user's commands left running, whichever their namespaces: processes with the marker,
# processes whose root or working directory lies in the folder (as long as its mounts stand), and
# processes of the user's subordinate ids (a fresh system's users). Made by this test, the user
# runs nothing else: all of its processes.
processes_left() {
  local process target uid first=0 last=-1 key value
  local user_id
  user_id=$(id -u "$user")
  IFS=: read -r _ first count < <(grep -m 1 "^$user:" /etc/subuid) && last=$((first + count - 1))
  for process in /proc/[0-9]*; do
    uid=""
    while read -r key value _; do
      if [ "$key" = Uid: ]; then uid=$value; break; fi
    done 2>/dev/null <"$process/status" || continue
    [ -n "$uid" ] || continue
    { [ "$uid" -eq "$user_id" ] || { [ "$uid" -ge "$first" ] && [ "$uid" -le "$last" ]; }; } || continue
    if $made_user || { [ "$uid" -ne "$user_id" ]; } ||
      { tr '\0' '\n' 2>/dev/null <"$process/environ" | grep -qxF "$marker=$folder"; } ||
      { target=$(readlink "$process/cwd" 2>/dev/null) && [ "${target#"$folder"/}" != "$target" ]; } ||
      { target=$(readlink "$process/root" 2>/dev/null) && [ "${target#"$folder"/}" != "$target" ]; }; then
      echo "${process#/proc/} $(tr '\0' ' ' 2>/dev/null <"$process/cmdline")"
    fi
  done
}
# Mounts under the folder, in the machine's mount namespace and in every one a process holds.
mounts_in_folder() {
  # Processes end while this reads: those are passed over.
  { cat /proc/1/mountinfo /proc/self/mountinfo /proc/[0-9]*/mountinfo 2>/dev/null || true; } |
    awk -v folder="$folder" '{ gsub(/\\040/, " ", $5) } index($5 "/", folder "/") == 1 { print $5 }' | sort -u
}

# Kills the desktop's first process (runuser's child, or the login shell that became it), whose
# PID namespace ends with it.
end_desktop() {
  local first=$desktop
  if $made_user; then first=$(pgrep -P "$desktop" || true); fi
  kill -KILL "${first:-$desktop}" 2>/dev/null || true
}

finish() {
  local status=$?
  cd /
  if [ -n "$desktop" ]; then end_desktop; fi
  if [ -d "$folder/fuel run/build-fresh" ]; then (cd "$folder/fuel run" && as_user scripts/lib/fresh-debian.sh clean build-fresh) || true; fi
  rm -rf "$folder" "$log"
  if $made_user; then
    # userdel refuses a user whose processes still run: the desktop's, killed a moment ago, or
    # whatever a failure left. The user is this test's own, and runs nothing else.
    for _ in $(seq 100); do
      pkill -KILL -u "$user" || break
      sleep 0.1
    done
    /usr/sbin/userdel -r "$user" 2>/dev/null || true
  fi
  exit "$status"
}
trap finish EXIT
trap "exit 143" TERM INT
if [ "$(id -u)" -eq 0 ]; then
  user=fuelrun-test-$$
  /usr/sbin/useradd -m -s /bin/bash "$user"
  made_user=true
fi

# The scripts and a bootstrapped system, in the user's folder, as in a clone of theirs.
clone="$folder/fuel run"
mkdir -p "$clone/build-fresh"
cp -r "$source_dir/scripts" "$clone/"
cp --reflink=auto "$fresh/$tree.tar" "$clone/build-fresh/"
chmod 0755 "$folder"
! $made_user || chown -R "$user:$user" "$folder"
cd "$clone"

echo "== install-deps.sh test, every package there: no sudo"
mkdir -p no-sudo
printf '#!/bin/sh\necho "sudo was asked: $*" >&2\nexit 1\n' >no-sudo/sudo
chmod 0755 no-sudo/sudo
! $made_user || chown -R "$user:$user" no-sudo
# shellcheck disable=SC2016 # the user's own PATH
as_user /bin/sh -c 'PATH="$PWD/no-sudo:$PATH" exec scripts/lib/install-deps.sh test' || fail "install-deps.sh asked for root"

echo "== a fresh system, as $user"
as_user scripts/lib/fresh-debian.sh copy build-fresh "$tree" "a system" >/dev/null
inside=$(as_user scripts/lib/fresh-debian.sh run "build-fresh/a system" \
  /bin/sh -c 'id -u; [ -r /proc/self/status ] && echo proc; [ -c /dev/null ] && echo dev; dpkg-query -W -f "\${Status}\n" apt')
echo "$inside"
[ "$inside" = "$(printf '0\nproc\ndev\ninstall ok installed')" ] || fail "not root in the system, or /proc, /dev or dpkg missing"
offline=$(as_user scripts/lib/fresh-debian.sh run --offline "build-fresh/a system" \
  /bin/sh -c 'tail -n +3 /proc/net/dev | cut -d: -f1 | tr -d " "')
[ "$offline" = lo ] || fail "offline, the system has the network interfaces: $offline"
as_user scripts/lib/fresh-debian.sh retry "build-fresh/a system" "apt-get install of hello" \
  apt-get install -y --no-install-recommends hello >/dev/null
as_user scripts/lib/fresh-debian.sh run "build-fresh/a system" hello | grep -qx "Hello, world!" ||
  fail "hello, installed with apt in the system, did not greet"
[ -n "$(find "build-fresh/a system" ! -user "$user" -print -quit)" ] ||
  fail "the system's files are all the user's: its own users' ids are not the subordinate ones"
# The system's mounts end with its commands, in whichever namespace they were made: were one left,
# removing the system would detach it unseen.
mounts=$(mounts_in_folder)
[ -z "$mounts" ] || fail "mounts left by the system's commands: $mounts"
as_user scripts/lib/fresh-debian.sh clean "build-fresh/a system"
[ ! -e "build-fresh/a system" ] || fail "clean left the system"

echo "== sway, as $user"
user_login scripts/lib/desktop.sh start sway "$clone/desktop state"
exec 3< <(exec "${user_command[@]}" 2>"$log")
desktop=$!
read -r -t 180 ready <&3 || { cat "$log"; fail "sway did not start"; }
echo "$ready"
[ "${ready#ready :}" != "$ready" ] || fail "not ready: $ready"
as_user scripts/lib/desktop.sh key sway "$clone/desktop state" Escape || fail "sway took no key"
# Its X display admits the holders of its cookie only: not whoever runs this without it (for the
# user it made, root), nor the machine's user nobody, as whom sway runs in its namespace.
display=${ready#ready }
as_user /bin/sh -c 'XAUTHORITY="$0/xauthority" exec xdpyinfo -display "$1"' "$clone/desktop state" "$display" >/dev/null ||
  fail "the user, with the cookie, may not connect to $display"
if XAUTHORITY=/dev/null xdpyinfo -display "$display" >/dev/null 2>&1; then fail "$(id -un) connected to $display without its cookie"; fi
if [ "$(id -u)" -eq 0 ] &&
  setpriv --reuid=65534 --regid=65534 --clear-groups env XAUTHORITY=/dev/null xdpyinfo -display "$display" >/dev/null 2>&1; then
  fail "the user nobody connected to $display"
fi
end_desktop
# The desktop's PID namespace ends with it: reading its output to the end waits for every
# process that holds it.
cat <&3 >/dev/null
exec 3<&-
wait 2>/dev/null || true
desktop=""

echo "== left behind"
others=$(find "$folder" ! -user "$user")
[ -z "$others" ] || fail "files not the user's: $others"
cd /
mounts=$(mounts_in_folder)
[ -z "$mounts" ] || fail "mounts left: $mounts"
# A namespace's first process, killed with it, is reaped by the machine's init a moment later.
deadline=$((SECONDS + 30))
while [ -n "$(processes_left)" ] && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
processes=$(processes_left)
[ -z "$processes" ] || fail "processes left: $processes"
as_user rm -rf "$folder" || fail "rm -rf of the folder failed for its user"
[ ! -e "$folder" ] || fail "rm -rf left $folder"
echo "every file the user's, nothing left, rm -rf removed it"
