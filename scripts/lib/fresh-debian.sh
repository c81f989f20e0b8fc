#!/usr/bin/env bash
# Fresh Debian systems for the tests that install or build the game as a new user would:
# minbase chroots from the Debian mirror that apt on this machine uses.
#
#   fresh-debian.sh bootstrap [--new] DIR TREE...      a minbase tree DIR/TREE of each one, made once
#                                                      and reused (--new: made again)
#   fresh-debian.sh copy DIR TREE NAME                 a fresh system DIR/NAME, copied from DIR/TREE,
#                                                      its package lists updated; prints its path
#   fresh-debian.sh run ROOT COMMAND [ARGUMENT...]     runs COMMAND as root in the system at ROOT
#   fresh-debian.sh run --offline ROOT COMMAND [ARG...]  the same with no network at all (a network
#                                                      namespace of its own) and X servers of its own
#   fresh-debian.sh retry ROOT STEP COMMAND [ARG...]   the same, tried again while the network fails;
#                                                      a failure names STEP and apt's own messages
#   fresh-debian.sh clean DIR                          undoes leftover mounts under DIR, removes DIR
#
# A command in a chroot runs in mount and PID namespaces of its own: /proc, /dev, /sys and
# /tmp/.X11-unix (the host's X servers) are mounted there only, and the kernel undoes the
# mounts and ends every process left in the chroot when the command ends, however it ends.
# A TREE is named by its Debian release (bookworm), with "-ARCH" for another architecture than
# this machine's (bookworm-arm64): its programs run through qemu's binfmt handler.
#
# Needs root and debootstrap, and qemu-user-static for another architecture
# (scripts/lib/install-deps.sh test).
set -euo pipefail
script=$(realpath "$0")
tries=3
# A bootstrap under emulation takes minutes; a lock held longer is a killed run's leftover.
lock_timeout=2400

fail() {
  echo "fresh-debian: $*" >&2
  exit 1
}

# ---------------------------------------------------------------- apt's sources on this machine

# Debian's own archives among apt's sources, as "URI SUITE COMPONENT...": those whose Release
# file says Origin Debian (the chroot checks them against Debian's keyring), never a third
# party's repository, whatever its address.
debian_sources() {
  apt-cache policy | awk '
    $1 ~ /^-?[0-9]+$/ && $NF == "Packages" && NF == 5 {
      uri = $2; slash = index($3, "/"); suite = substr($3, 1, slash - 1); component = substr($3, slash + 1)
      next
    }
    /^ *release / && uri != "" {
      if ($0 ~ /[ ,]o=Debian(,|$)/ && !seen[uri " " suite " " component]++) components[uri " " suite] = components[uri " " suite] " " component
      uri = ""
    }
    END { for (entry in components) print entry components[entry] }' | sort
}

host_codename() {
  (. /etc/os-release && echo "${VERSION_CODENAME:-}")
}

# The Debian mirror apt uses for this machine's own release (not its -updates or -security suites).
host_mirror() {
  local codename
  codename=$(host_codename)
  [ -n "$codename" ] || fail "no VERSION_CODENAME in /etc/os-release"
  debian_sources | awk -v codename="$codename" '$2 == codename { print $1; exit }'
}

# apt's sources for RELEASE in the chroot: this machine's Debian entries, for RELEASE.
write_sources() {
  local root=$1 release=$2 codename
  codename=$(host_codename)
  rm -f "$root/etc/apt/sources.list"
  debian_sources | awk -v codename="$codename" -v release="$release" '
    $2 == codename || index($2, codename "-") == 1 {
      suite = release substr($2, length(codename) + 1)
      components = ""; for (i = 3; i <= NF; i++) components = components " " $i
      if (!seen[$1 " " suite]++)
        printf "Types: deb\nURIs: %s\nSuites: %s\nComponents:%s\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n", $1, suite, components
    }' >"$root/etc/apt/sources.list.d/debian.sources"
}

# ---------------------------------------------------------------- mounts and namespaces

# Mount points of the host's namespace under DIR, deepest first: left by a run that did not
# use namespaces, or by hand.
mounts_under() {
  local dir
  dir=$(realpath -m "$1")
  awk -v dir="$dir/" '{ gsub(/\\040/, " ", $5); if (index($5 "/", dir) == 1) print $5 }' /proc/self/mountinfo | sort -r
}

undo_leftover_mounts() {
  local point
  while IFS= read -r point; do
    echo "fresh-debian: unmounting the leftover $point" >&2
    umount -l "$point" || true
  done < <(mounts_under "$1")
  [ -z "$(mounts_under "$1")" ] || fail "mounts remain under $1; not removing it"
}

remove_tree() {
  [ -e "$1" ] || return 0
  undo_leftover_mounts "$1"
  rm -rf --one-file-system "$1"
}

# Runs COMMAND in new mount and PID namespaces: the mounts made there vanish with them, and
# when unshare is killed its child is too, and with it every process left in the namespace.
in_namespaces() {
  unshare --mount --propagation private --pid --kill-child --mount-proc -- "$@"
}

# Goes into the namespaces for good: whoever started this process and kills it ends all of it.
enter() {
  local mode=$1 root network=()
  root=$(realpath "$2")
  shift 2
  [ -x "$root/usr/bin/env" ] || fail "no system at $root"
  if [ "$mode" = inside-run-offline ]; then network=(--net); fi
  exec unshare "${network[@]}" --mount --propagation private --pid --kill-child --mount-proc -- "$script" "$mode" "$root" "$@"
}

# Inside the namespaces.
mount_system() {
  local root=$1 displays=${2:-host}
  # The system's root is a mount point, as on a machine of its own: a fresh system made from
  # inside this one (the test command run in a fresh system) needs one to make its mounts private.
  mount --bind "$root" "$root"
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount --rbind /sys "$root/sys"
  mkdir -p "$root/tmp/.X11-unix"
  if [ "$displays" = own ]; then
    # The host's X servers cannot be reached from another network namespace anyway, and their
    # sockets would hold display numbers that the chroot's own servers believe free.
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp/.X11-unix"
  elif [ -d /tmp/.X11-unix ]; then
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
  fi
}

# COMMAND in the chroot, in a player's plain environment. Not exec'd: the calling shell stays
# the namespace's first process, so the command is not PID 1, whose signals behave unlike a
# player's.
in_chroot() {
  local root=$1
  shift
  local environment=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    DEBIAN_FRONTEND=noninteractive)
  if [ -n "${DISPLAY:-}" ]; then environment+=("DISPLAY=$DISPLAY"); fi
  chroot "$root" /usr/bin/env -i "${environment[@]}" "$@"
}

inside_run() {
  mount_system "$1"
  in_chroot "$@"
}

inside_run_offline() {
  mount_system "$1" own
  unset DISPLAY
  in_chroot "$@"
}

# Runs a command in the chroot, again after a pause while it fails for the network. A failure
# names the step and shows the command's own error lines.
inside_retry() {
  local root=$1 step=$2 output try status
  shift 2
  mount_system "$root"
  output=$(mktemp)
  for try in $(seq "$tries"); do
    status=0
    in_chroot "$root" "$@" >"$output" 2>&1 || status=$?
    if [ "$status" -eq 0 ]; then
      cat "$output"
      rm -f "$output"
      return 0
    fi
    network_failure "$output" || break
    if [ "$try" -lt "$tries" ]; then
      echo "fresh-debian: $step: the network failed, trying again" >&2
      sleep $((try * 10))
    fi
  done
  cat "$output"
  report_failure "$step" "$status" "$try" "$output"
  rm -f "$output"
  return "$status"
}

network_failure() {
  grep -q -E 'Failed to fetch|Temporary failure|Could not resolve|Could not connect|Connection (failed|timed out|reset)|Unable to connect|Hash Sum mismatch|File has unexpected size|Undetermined Error|Release file .* is not valid|Couldn.t download' "$1"
}

report_failure() {
  local step=$1 status=$2 try=$3 log=$4 errors
  errors=$(grep -E '^(E|W): |Failure trying|Couldn.t download' "$log" | tail -n 20 || true)
  [ -n "$errors" ] || errors=$(tail -n 20 "$log")
  echo "fresh-debian: $step failed (status $status, try $try of $tries):" >&2
  echo "$errors" | sed 's/^/  /' >&2
}

# ---------------------------------------------------------------- bootstrap and copies

tree_release() { echo "${1%%-*}"; }
tree_arch() { case "$1" in *-*) echo "${1#*-}" ;; esac; }

# Programs of ARCH (a Debian architecture) run here through qemu-user-static's binfmt handler,
# which the kernel opens once ("F"), so that it works inside chroots too.
enable_emulation() {
  local arch=$1 cpu
  cpu=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_CPU 2>/dev/null) || fail "unknown architecture $arch"
  [ -e "/usr/libexec/qemu-binfmt/$cpu-binfmt-P" ] || fail "no emulator for $arch: install qemu-user-static binfmt-support"
  if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
    echo "fresh-debian: mounting the kernel's binfmt_misc at /proc/sys/fs/binfmt_misc, for qemu's handler" >&2
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc || fail "cannot mount binfmt_misc"
  fi
  local entry=/proc/sys/fs/binfmt_misc/qemu-$cpu rule=/usr/lib/binfmt.d/qemu-$cpu.conf
  grep -qx enabled "$entry" 2>/dev/null && return 0
  # The handler is the host's, for every program of ARCH on this machine, until it is turned off.
  echo "fresh-debian: turning on this machine's qemu binfmt handler for $arch programs (echo 0 >$entry turns it off)" >&2
  if [ -e "$entry" ]; then
    echo 1 >"$entry" || fail "cannot enable qemu's binfmt handler for $arch"
  elif update-binfmts --display "qemu-$cpu" >/dev/null 2>&1; then
    update-binfmts --enable "qemu-$cpu" || fail "cannot enable qemu's binfmt handler for $arch"
  elif [ -e "$rule" ]; then
    # Debian 13 has qemu's handlers as systemd-binfmt rules, which binfmt-support does not know:
    # the rule is the line the kernel takes.
    sed '/^#/d' "$rule" >/proc/sys/fs/binfmt_misc/register || fail "cannot register qemu's binfmt handler for $arch"
  else
    fail "no binfmt rule for qemu-$cpu: install qemu-user-static binfmt-support"
  fi
}

bootstrap_release() {
  local dir=$1 name=$2 release arch mirror tree include=() try status log
  tree="$dir/$name"
  # A tree handed to a user (scripts/test.sh run through sudo) is no system of root's any more.
  [ -e "$tree.done" ] && [ "$(stat -c %u "$tree")" -eq 0 ] && return 0
  release=$(tree_release "$name")
  arch=$(tree_arch "$name")
  if [ -n "$arch" ]; then
    enable_emulation "$arch"
    include+=(--arch="$arch")
  fi
  mirror=$(host_mirror)
  [ -n "$mirror" ] || fail "no Debian mirror for $(host_codename) in apt's sources"
  # apt in the chroot fetches over https only when the mirror does: it needs the certificates.
  case "$mirror" in https:*) include+=(--include=ca-certificates) ;; esac
  local started=$SECONDS
  log="$dir/$name.debootstrap.log"
  for try in $(seq "$tries"); do
    remove_tree "$tree"
    status=0
    in_namespaces debootstrap --variant=minbase "${include[@]}" "$release" "$tree" "$mirror" >"$log" 2>&1 ||
      status=$?
    [ "$status" -eq 0 ] && break
    [ -e "$tree/debootstrap/debootstrap.log" ] && cat "$tree/debootstrap/debootstrap.log" >>"$log"
    if [ "$try" -lt "$tries" ]; then
      echo "fresh-debian: debootstrap $name failed, trying again" >&2
      sleep $((try * 10))
    fi
  done
  if [ "$status" -ne 0 ]; then
    report_failure "debootstrap $name from $mirror" "$status" "$try" "$log"
    return "$status"
  fi

  write_sources "$tree" "$release"
  cp -L /etc/resolv.conf "$tree/etc/resolv.conf"
  # No service starts inside the chroot.
  printf '#!/bin/sh\nexit 101\n' >"$tree/usr/sbin/policy-rc.d"
  chmod 0755 "$tree/usr/sbin/policy-rc.d"
  # This network's TLS goes through a local certificate authority that the host trusts.
  local certificates=(/usr/local/share/ca-certificates/*.crt)
  if [ -e "${certificates[0]}" ]; then
    mkdir -p "$tree/usr/local/share/ca-certificates"
    cp "${certificates[@]}" "$tree/usr/local/share/ca-certificates/"
    if [ -x "$tree/usr/sbin/update-ca-certificates" ]; then
      "$script" run "$tree" update-ca-certificates >/dev/null
    fi
  fi
  # Package lists, as an installed system has them.
  "$script" retry "$tree" "apt-get update in the fresh $name" apt-get update --error-on=any >/dev/null
  touch "$tree.done"
  echo "== bootstrap of Debian $name took $((SECONDS - started)) s"
}

bootstrap() {
  local new=false
  if [ "${1:-}" = --new ]; then
    new=true
    shift
  fi
  [ $# -ge 2 ] || fail "usage: bootstrap [--new] DIR TREE..."
  local dir=$1
  shift
  mkdir -p "$dir"
  dir=$(realpath "$dir")
  exec 9>"$dir/.lock"
  # One bootstrap at a time: a test that needs the trees waits for the run's own bootstrap.
  flock -w "$lock_timeout" 9 ||
    fail "another bootstrap has held $dir/.lock for $lock_timeout s; if no run is going, end the process that holds it (fuser -v $dir/.lock)"
  # The lock stays with this shell alone: a child left behind by a killed run must not keep it.
  bootstrap_locked "$new" "$dir" "$@" 9>&-
}

bootstrap_locked() {
  local new=$1 dir=$2 tree
  shift 2
  if $new; then
    # Every tree of an earlier run goes: bootstrapped releases and the tests' copies.
    undo_leftover_mounts "$dir"
    rm -f "$dir"/*.done
    for tree in "$dir"/*/; do
      remove_tree "${tree%/}"
    done
  fi
  # The emulators first, one at a time: binfmt_misc is mounted once.
  local pids=() status=0 pid
  for tree in "$@"; do
    [ -e "$dir/$tree.done" ] || [ -z "$(tree_arch "$tree")" ] || enable_emulation "$(tree_arch "$tree")"
  done
  # Then every tree at once: debootstrap mostly waits on the network, and the other
  # architectures' second stages, run through qemu, take a processor each.
  for tree in "$@"; do
    bootstrap_release "$dir" "$tree" &
    pids+=("$!")
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || status=$?
  done
  return "$status"
}

copy() {
  [ $# -eq 3 ] || fail "usage: copy DIR TREE NAME"
  local dir=$1 tree=$2 name=$3
  [ -e "$dir/$tree.done" ] || fail "Debian $tree is not bootstrapped in $dir"
  remove_tree "$dir/$name"
  cp -a --reflink=auto "$dir/$tree" "$dir/$name"
  # A tree made by an earlier run lists the packages of its day.
  "$script" retry "$dir/$name" "apt-get update in the copy $name" apt-get update --error-on=any >/dev/null
  realpath "$dir/$name"
}

case "${1:-}" in
  bootstrap | copy | run | retry | clean)
    [ "$(id -u)" -eq 0 ] ||
      fail "needs root: it makes Debian systems with debootstrap, enters them with unshare and chroot, and mounts /proc, /dev and /sys in them; run it as root or through sudo" ;;
esac
case "${1:-}" in
  bootstrap) shift; bootstrap "$@" ;;
  copy) shift; copy "$@" ;;
  run)
    shift
    mode=inside-run
    if [ "${1:-}" = --offline ]; then mode=inside-run-offline; shift; fi
    [ $# -ge 2 ] || fail "usage: run [--offline] ROOT COMMAND..."
    enter "$mode" "$@" ;;
  retry) shift; [ $# -ge 3 ] || fail "usage: retry ROOT STEP COMMAND..."; enter inside-retry "$@" ;;
  inside-run) shift; inside_run "$@" ;;
  inside-run-offline) shift; inside_run_offline "$@" ;;
  inside-retry) shift; inside_retry "$@" ;;
  clean) shift; [ $# -eq 1 ] || fail "usage: clean DIR"; remove_tree "$1" ;;
  *) sed -n '2,/^set /p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac
