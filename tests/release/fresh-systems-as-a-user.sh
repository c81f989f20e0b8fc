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
  line="cd $(printf '%q' "$PWD") && exec $(printf '%q ' "$@")"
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

# What still works in the folder: processes whose root or working directory lies in it (a
# system's commands, a desktop's programs), whichever their namespaces.
processes_in_folder() {
  local process link target
  for process in /proc/[0-9]*; do
    for link in root cwd; do
      target=$(readlink "$process/$link" 2>/dev/null) || continue
      case "$target/" in
        "$folder"/*) echo "${process#/proc/} $(tr '\0' ' ' <"$process/cmdline" 2>/dev/null)"; break ;;
      esac
    done
  done
}
# Mounts under the folder, in the machine's mount namespace and in every one a process holds.
mounts_in_folder() {
  cat /proc/1/mountinfo /proc/self/mountinfo /proc/[0-9]*/mountinfo 2>/dev/null |
    awk -v folder="$folder" '{ gsub(/\\040/, " ", $5) } index($5 "/", folder "/") == 1 { print $5 }' | sort -u
}

finish() {
  local status=$?
  cd /
  if [ -n "$desktop" ]; then kill -KILL "$desktop" 2>/dev/null || true; fi
  if [ -d "$folder/fuel run/build-fresh" ]; then (cd "$folder/fuel run" && as_user scripts/lib/fresh-debian.sh clean build-fresh) || true; fi
  rm -rf "$folder" "$log"
  if $made_user; then /usr/sbin/userdel -r "$user" 2>/dev/null || true; fi
  exit "$status"
}
trap finish EXIT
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
# The desktop's first process: runuser's child, or the login shell that became it.
if $made_user; then desktop=$(pgrep -P "$desktop"); fi
kill -KILL "$desktop"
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
for _ in $(seq 300); do
  [ -n "$(processes_in_folder)" ] || break
  sleep 0.1
done
processes=$(processes_in_folder)
[ -z "$processes" ] || fail "processes left: $processes"
as_user rm -rf "$folder" || fail "rm -rf of the folder failed for its user"
[ ! -e "$folder" ] || fail "rm -rf left $folder"
echo "every file the user's, nothing left, rm -rf removed it"
