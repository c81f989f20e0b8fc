#!/usr/bin/env bash
# The test command's parts that need root elsewhere, as a user who is not root and has no sudo,
# from a folder whose path holds a space: install-deps.sh with every package there asks no
# sudo; fresh-debian.sh makes a fresh system from a bootstrapped one, runs commands in it as its
# root (online and offline), and removes it; desktop.sh starts sway and sends it a key. Afterwards
# every file in the folder is that user's, `rm -rf` of it works as that user, and no process,
# mount or namespace of theirs is left.
#
#   tests/release/fresh-systems-as-a-user.sh FRESH-DIR TREE
#
# FRESH-DIR holds TREE.tar (fresh-debian.sh bootstrap). Run as root, this makes such a user for
# itself (useradd -m, which gives it subordinate ids) and removes it again; run as a user, it is
# that user.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 FRESH-DIR TREE" >&2; exit 2; }
fresh=$1 tree=$2
source_dir=$(realpath "$(dirname "$0")/../..")

fail() {
  echo "FAILED: $*"
  exit 1
}

user=$(id -un)
as_user=()
folder=$(mktemp -d "${TMPDIR:-/tmp}/fuel run as a user.XXXXXX")
desktop=""
# sway's messages, kept outside the folder, which holds only what the user writes.
log=$(mktemp)
finish() {
  local status=$?
  if [ -n "$desktop" ]; then kill -KILL "$desktop" 2>/dev/null || true; fi
  if [ -d "$folder/fuel run/build-fresh" ]; then "${as_user[@]}" "$folder/fuel run/scripts/lib/fresh-debian.sh" clean "$folder/fuel run/build-fresh" || true; fi
  rm -rf "$folder" "$log"
  if [ ${#as_user[@]} -gt 0 ]; then userdel -r "$user" 2>/dev/null || true; fi
  exit "$status"
}
trap finish EXIT
if [ "$(id -u)" -eq 0 ]; then
  user=fuelrun-test-$$
  useradd -m -s /bin/sh "$user"
  as_user=(setpriv --reuid="$user" --regid="$user" --init-groups env HOME="/home/$user" USER="$user" LOGNAME="$user")
fi

# The scripts and a bootstrapped system, in the user's folder, as in a clone of theirs.
clone="$folder/fuel run"
mkdir -p "$clone/build-fresh"
cp -r "$source_dir/scripts" "$clone/"
cp --reflink=auto "$fresh/$tree.tar" "$clone/build-fresh/"
chmod 0755 "$folder"
[ ${#as_user[@]} -eq 0 ] || chown -R "$user:$user" "$folder"
cd "$clone"

echo "== install-deps.sh test, every package there: no sudo"
mkdir -p no-sudo
printf '#!/bin/sh\necho "sudo was asked: $*" >&2\nexit 1\n' >no-sudo/sudo
chmod 0755 no-sudo/sudo
[ ${#as_user[@]} -eq 0 ] || chown -R "$user:$user" no-sudo
"${as_user[@]}" env PATH="$clone/no-sudo:$PATH" scripts/lib/install-deps.sh test || fail "install-deps.sh asked for root"

echo "== a fresh system, as $user"
"${as_user[@]}" scripts/lib/fresh-debian.sh copy build-fresh "$tree" "a system" >/dev/null
inside=$("${as_user[@]}" scripts/lib/fresh-debian.sh run "build-fresh/a system" \
  /bin/sh -c 'id -u; [ -r /proc/self/status ] && echo proc; [ -c /dev/null ] && echo dev; dpkg-query -W -f "\${Status}\n" apt')
echo "$inside"
[ "$inside" = "$(printf '0\nproc\ndev\ninstall ok installed')" ] || fail "not root in the system, or /proc, /dev or dpkg missing"
offline=$("${as_user[@]}" scripts/lib/fresh-debian.sh run --offline "build-fresh/a system" \
  /bin/sh -c 'tail -n +3 /proc/net/dev | cut -d: -f1 | tr -d " "')
[ "$offline" = lo ] || fail "offline, the system has the network interfaces: $offline"
"${as_user[@]}" scripts/lib/fresh-debian.sh retry "build-fresh/a system" "apt-get install of hello" \
  apt-get install -y --no-install-recommends hello >/dev/null
"${as_user[@]}" scripts/lib/fresh-debian.sh run "build-fresh/a system" hello | grep -qx "Hello, world!" ||
  fail "hello, installed with apt in the system, did not greet"
[ -n "$(find "build-fresh/a system" ! -user "$user" -print -quit)" ] ||
  fail "the system's files are all the user's: its own users' ids are not the subordinate ones"
"${as_user[@]}" scripts/lib/fresh-debian.sh clean "build-fresh/a system"
[ ! -e "build-fresh/a system" ] || fail "clean left the system"

echo "== sway, as $user"
exec 3< <(exec "${as_user[@]}" scripts/lib/desktop.sh start sway "$clone/desktop state" 2>"$log")
desktop=$!
read -r -t 180 ready <&3 || { cat "$log"; fail "sway did not start"; }
echo "$ready"
[ "${ready#ready :}" != "$ready" ] || fail "not ready: $ready"
"${as_user[@]}" scripts/lib/desktop.sh key sway "$clone/desktop state" Escape || fail "sway took no key"
kill -KILL "$desktop"
# The desktop's PID namespace ends with it: reading its output to the end waits for every
# process that holds it.
cat <&3 >/dev/null
exec 3<&-
wait "$desktop" 2>/dev/null || true
desktop=""

echo "== left behind"
others=$(find "$folder" ! -user "$user")
[ -z "$others" ] || fail "files not the user's: $others"
mounts=$(awk -v folder="$folder" '{ gsub(/\\040/, " ", $5) } index($5, folder) == 1' /proc/self/mountinfo)
[ -z "$mounts" ] || fail "mounts left: $mounts"
if [ ${#as_user[@]} -gt 0 ]; then
  # The namespace's first process, killed with it, is reaped by the machine's init a moment later.
  timeout 30 sh -c 'while pgrep -u "$0" >/dev/null; do sleep 0.1; done' "$user" || true
  processes=$(pgrep -a -u "$user" || true)
  [ -z "$processes" ] || fail "processes left: $processes"
fi
"${as_user[@]}" rm -rf "$folder" || fail "rm -rf of the folder failed for its user"
[ ! -e "$folder" ] || fail "rm -rf left $folder"
echo "every file the user's, nothing left, rm -rf removed it"
