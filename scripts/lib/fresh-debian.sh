#!/usr/bin/env bash
# Fresh Debian systems for the tests that install or build the game as a new user would:
# minbase systems made by mmdebstrap from the Debian mirror that apt on this machine uses.
#
#   fresh-debian.sh bootstrap [--new] DIR TREE...      a minbase system of each one, kept as the
#                                                      tarball DIR/TREE.tar, made once and reused
#                                                      (--new: made again)
#   fresh-debian.sh copy DIR TREE NAME                 a fresh system DIR/NAME, unpacked from
#                                                      DIR/TREE.tar, its package lists updated
#                                                      if they are hours old; prints its path
#   fresh-debian.sh run ROOT COMMAND [ARGUMENT...]     runs COMMAND as root in the system at ROOT
#   fresh-debian.sh run --offline ROOT COMMAND [ARG...]  the same with no network at all (a network
#                                                      namespace of its own) and X servers of its own
#   fresh-debian.sh retry ROOT STEP COMMAND [ARG...]   the same, tried again while the network fails;
#                                                      a failure names STEP and apt's own messages
#   fresh-debian.sh clean PATH...                      removes systems (and anything else) under
#                                                      DIR, files of the systems' own users included
#   fresh-debian.sh check DIR [TREE...]                whether this machine lets whoever runs this
#                                                      make and enter systems in DIR (and run
#                                                      TREEs' programs); names what is missing
#   fresh-debian.sh emulation-off ARCH...              lists the ARCHs whose programs do not run here
#   fresh-debian.sh emulate ARCH...                    as root: turns qemu's handlers for them on
#
# Run as a user who is not root, it needs no root at all: mmdebstrap makes the systems in its
# unshare mode, and a system is entered through a user namespace in which that user is root and
# the user's subordinate ids (/etc/subuid, /etc/subgid) are the system's other users. Seen from
# outside, a system's files belong to that user and to those ids: only `clean` can remove it.
# Run as root, the systems are made in mmdebstrap's root mode and entered without a user namespace.
#
# A command in a system runs in mount and PID namespaces of its own: /proc, /dev, /sys and
# /tmp/.X11-unix (the X servers of the machine) are mounted there only, and the kernel undoes the
# mounts and ends every process left in the system when the command ends, however it ends.
# A TREE is named by its Debian release (bookworm), with "-ARCH" for another architecture than
# this machine's (bookworm-arm64): its programs run through qemu's binfmt handler, which
# installing qemu-user-static registers (as root this turns it on where it is not).
#
# Needs mmdebstrap and uidmap, and qemu-user-static for another architecture
# (scripts/lib/install-deps.sh test).
set -euo pipefail
script=$(realpath "$0")
# Programs that Debian keeps in /usr/sbin, which a user's login PATH does not hold.
readonly chroot=/usr/sbin/chroot update_binfmts=/usr/sbin/update-binfmts
# Where the README says how to give a machine what the systems need.
readonly set_up_help="the README's section \"Set-up\" (\"What the machine needs\")"
tries=3
# How long a bootstrap's package lists serve its copies without an update.
lists_fresh_minutes=180

fail() {
  echo "fresh-debian: $*" >&2
  exit 1
}

is_root() { [ "$(id -u)" -eq 0 ]; }

# ---------------------------------------------------------------- apt's sources on this machine

# Debian's own archives among apt's sources, as "URI SUITE COMPONENT...": those whose Release
# file says Origin Debian (the system checks them against Debian's keyring), never a third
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

# apt's sources for RELEASE, one "deb URI SUITE COMPONENT..." line each, as mmdebstrap takes them
# and writes them into the system: this machine's Debian entries (its release, -updates,
# -security), for RELEASE.
release_sources() {
  local release=$1 codename
  codename=$(host_codename)
  [ -n "$codename" ] || fail "no VERSION_CODENAME in /etc/os-release"
  debian_sources | awk -v codename="$codename" -v release="$release" '
    $2 == codename || index($2, codename "-") == 1 {
      suite = release substr($2, length(codename) + 1)
      components = ""; for (i = 3; i <= NF; i++) components = components " " $i
      if (!seen[$1 " " suite]++) printf "deb %s %s%s\n", $1, suite, components
    }'
}

# ---------------------------------------------------------------- namespaces

# A user namespace in which this user is root and its subordinate ids the others, the same ones
# each time: the system's files keep their owners from one command to the next. Root needs none.
readonly user_mapping=(--map-auto --map-root-user)
# The namespaces a command in a system runs in (with a user namespace, as a user).
readonly system_namespaces=(--mount --propagation private --pid --kill-child --mount-proc)

as_system_root() {
  if is_root; then
    "$@"
  else
    unshare "${user_mapping[@]}" -- "$@"
  fi
}

# Goes into new mount and PID namespaces for good: whoever started this process and kills it
# ends all of it.
enter() {
  local mode=$1 root network=()
  root=$(realpath "$2")
  shift 2
  [ -x "$root/usr/bin/env" ] || fail "no system at $root"
  if [ "$mode" = inside-run-offline ]; then network=(--net); fi
  local user=()
  is_root || user=("${user_mapping[@]}")
  exec unshare "${user[@]}" "${network[@]}" "${system_namespaces[@]}" -- "$script" "$mode" "$root" "$@"
}

# Inside the namespaces.
mount_system() {
  local root=$1 displays=${2:-host}
  # The system's root is a mount point, as on a machine of its own: a fresh system made from
  # inside this one (the test command run in a fresh system) needs one to make its mounts private.
  mount --bind "$root" "$root"
  mount -t proc proc "$root/proc"
  # The tarball has no /dev (a user cannot make device files): the machine's is bound there.
  mkdir -p "$root/dev"
  mount --rbind /dev "$root/dev"
  mount --rbind /sys "$root/sys"
  mkdir -p "$root/tmp/.X11-unix"
  if [ "$displays" = own ]; then
    # The machine's X servers cannot be reached from another network namespace anyway, and their
    # sockets would hold display numbers that the system's own servers believe free.
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp/.X11-unix"
  elif [ -d /tmp/.X11-unix ]; then
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
  fi
}

# COMMAND in the system, in a player's plain environment. Not exec'd: the calling shell stays
# the namespace's first process, so the command is not PID 1, whose signals behave unlike a
# player's.
in_chroot() {
  local root=$1
  shift
  local environment=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    DEBIAN_FRONTEND=noninteractive)
  if [ -n "${DISPLAY:-}" ]; then environment+=("DISPLAY=$DISPLAY"); fi
  # The tests' X servers admit only the holders of their cookie, whose authority file lies
  # outside the system: it goes in as an open descriptor, which /proc names inside too.
  if [ -n "${DISPLAY:-}" ] && [ -r "${XAUTHORITY:-}" ]; then
    environment+=(XAUTHORITY=/proc/self/fd/9)
    "$chroot" "$root" /usr/bin/env -i "${environment[@]}" "$@" 9<"$XAUTHORITY"
  else
    "$chroot" "$root" /usr/bin/env -i "${environment[@]}" "$@"
  fi
}

inside_run() {
  mount_system "$1"
  local status=0
  in_chroot "$@" || status=$?
  keep_archives "$1"
  return "$status"
}

inside_run_offline() {
  mount_system "$1" own
  unset DISPLAY
  in_chroot "$@"
}

# Runs a command in the system, again after a pause while it fails for the network (apt's own
# retries cover a file that fails, not a mirror that is away for a minute). A failure names the
# step and shows the command's own error lines.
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
      keep_archives "$root"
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
  echo "fresh-debian: $step failed (status $status, try $try):" >&2
  echo "$errors" | sed 's/^/  /' >&2
}

# ---------------------------------------------------------------- what the machine allows

# Stops with one message: what keeps this machine from the systems, and where the README says
# how to give it.
cannot() {
  fail "this machine cannot run the fresh Debian systems as $(id -un): $*. How to enable them: $set_up_help"
}

has_subordinate_ids() {
  awk -F: -v name="$(id -un)" -v id="$(id -u)" '($1 == name || $1 == id) && $3 > 0 { found = 1 } END { exit !found }' "$1"
}

# Tries what the systems need before anything long starts: the very entry that `run` makes, and
# a file given one of the subordinate ids in DIR, as unpacking a system does; then the emulators
# of TREEs of another architecture. A failure is explained by what is missing.
check() {
  [ $# -ge 1 ] || fail "usage: check DIR [TREE...]"
  local dir=$1 tree errors
  shift
  mkdir -p "$dir"
  if is_root; then
    errors=$(unshare "${system_namespaces[@]}" true 2>&1) || cannot "root may not make mount and PID namespaces here: $errors"
  else
    errors=$(unshare "${user_mapping[@]}" "${system_namespaces[@]}" true 2>&1) || explain_entry_failure "$errors"
    local probe
    probe=$(mktemp -d "$dir/.check.XXXXXX")
    errors=$(unshare "${user_mapping[@]}" -- /bin/sh -c 'touch "$1/file" && chown 1:1 "$1/file" && rm -r "$1"' check "$probe" 2>&1) || {
      rm -rf "$probe"
      cannot "no file in $dir may belong to a subordinate id (chown in the user namespace: $errors)"
    }
  fi
  for tree in "$@"; do
    [ -z "$(tree_arch "$tree")" ] || is_root || enable_emulation "$(tree_arch "$tree")"
  done
}

explain_entry_failure() {
  local errors=$1 map program
  unshare --user true 2>/dev/null ||
    cannot "user namespaces are off (the sysctls kernel.unprivileged_userns_clone and user.max_user_namespaces)"
  for map in /etc/subuid /etc/subgid; do
    has_subordinate_ids "$map" || cannot "$(id -un) has no subordinate ids in $map"
  done
  for program in newuidmap newgidmap; do
    [ -x "/usr/bin/$program" ] || cannot "no /usr/bin/$program (Debian's package uidmap)"
  done
  cannot "unshare ${user_mapping[*]} ${system_namespaces[*]} true failed: $errors"
}

# ---------------------------------------------------------------- apt's archive cache

# The packages apt downloaded in a system are kept beside the systems, for each release and
# architecture, and every later copy of that tree starts with them in its own cache: apt checks
# them against its lists as it checks a download, and fetches only what is not there. A copy's
# tests install much the same packages (Mesa, X11, the compilers), from the mirror once.
archive_cache() {
  local root=$1 codename arch
  codename=$(sed -n 's/^VERSION_CODENAME=//p' "$root/etc/os-release" 2>/dev/null || true)
  arch=$(sed -n '/^Package: dpkg$/,/^$/s/^Architecture: //p' "$root/var/lib/dpkg/status" 2>/dev/null || true)
  [ -n "$codename" ] && [ -n "$arch" ] || return 1
  echo "$(dirname "$root")/apt-archives/$codename-$arch"
}

# Copies what apt left in the system at ROOT into the cache, each file whole under its name or
# not at all. Copies, not links: inside the namespaces the system is a mount of its own, which
# no link crosses. A file that is there already stays: the same name is the same package.
keep_archives() {
  local root=$1 cache deb kept
  cache=$(archive_cache "$root") || return 0
  mkdir -p "$cache"
  for deb in "$root"/var/cache/apt/archives/*.deb; do
    kept=$cache/$(basename "$deb")
    [ -e "$deb" ] && [ ! -e "$kept" ] || continue
    cp -- "$deb" "$kept.$$" && mv -f -- "$kept.$$" "$kept" || rm -f -- "$kept.$$"
  done
}

# The cache's packages into the new system's own cache, as links: one file serves every system.
seed_archives() {
  local root=$1 cache
  cache=$(archive_cache "$root") || return 0
  local debs=("$cache"/*.deb)
  [ -e "${debs[0]}" ] || return 0
  as_system_root cp --link --no-clobber -- "${debs[@]}" "$root/var/cache/apt/archives/"
}

# ---------------------------------------------------------------- bootstrap and copies

tree_release() { echo "${1%%-*}"; }
tree_arch() { case "$1" in *-*) echo "${1#*-}" ;; esac; }

# Programs of ARCH (a Debian architecture) run here through qemu-user-static's binfmt handler,
# which the kernel opens once ("F"), so that it works inside the systems too. Installing
# qemu-user-static registers it; root turns it on where that did not happen (a container
# without binfmt_misc mounted, a handler turned off), a user is told how.
enable_emulation() {
  local arch=$1 cpu
  cpu=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_CPU 2>/dev/null) || fail "unknown architecture $arch"
  local entry=/proc/sys/fs/binfmt_misc/qemu-$cpu rule=/usr/lib/binfmt.d/qemu-$cpu.conf
  grep -qx enabled "$entry" 2>/dev/null && return 0
  is_root ||
    fail "this machine runs no $arch programs: qemu's binfmt handler for them is off; install qemu-user-static as root (apt-get install qemu-user-static binfmt-support), or run $update_binfmts --enable qemu-$cpu"
  [ -e "/usr/libexec/qemu-binfmt/$cpu-binfmt-P" ] || fail "no emulator for $arch: install qemu-user-static binfmt-support"
  if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
    echo "fresh-debian: mounting the kernel's binfmt_misc at /proc/sys/fs/binfmt_misc, for qemu's handler" >&2
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc || fail "cannot mount binfmt_misc"
  fi
  # The handler is the machine's, for every program of ARCH on it, until it is turned off.
  echo "fresh-debian: turning on this machine's qemu binfmt handler for $arch programs (echo 0 >$entry turns it off)" >&2
  if [ -e "$entry" ]; then
    echo 1 >"$entry" || fail "cannot enable qemu's binfmt handler for $arch"
  elif "$update_binfmts" --display "qemu-$cpu" >/dev/null 2>&1; then
    "$update_binfmts" --enable "qemu-$cpu" || fail "cannot enable qemu's binfmt handler for $arch"
  elif [ -e "$rule" ]; then
    # Debian 13 has qemu's handlers as systemd-binfmt rules, which binfmt-support does not know:
    # the rule is the line the kernel takes.
    sed '/^#/d' "$rule" >/proc/sys/fs/binfmt_misc/register || fail "cannot register qemu's binfmt handler for $arch"
  else
    fail "no binfmt rule for qemu-$cpu: install qemu-user-static binfmt-support"
  fi
}

# Which of the ARCHs this machine runs no programs of yet, one a line.
emulation_off() {
  local arch cpu
  for arch in "$@"; do
    cpu=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_CPU 2>/dev/null) || fail "unknown architecture $arch"
    grep -qx enabled "/proc/sys/fs/binfmt_misc/qemu-$cpu" 2>/dev/null || echo "$arch"
  done
}

# What mmdebstrap leaves to its caller, in hooks it runs in the new system.
system_hooks() {
  # No service starts inside the system, during the bootstrap or after: mmdebstrap writes the
  # same file for its own installs only and removes it (--skip=chroot/policy-rc.d).
  # shellcheck disable=SC2016 # expanded by mmdebstrap's shell
  echo --setup-hook='mkdir -p "$1/usr/sbin" && printf "#!/bin/sh\nexit 101\n" >"$1/usr/sbin/policy-rc.d" && chmod 0755 "$1/usr/sbin/policy-rc.d"'
  # This network's TLS may go through a local certificate authority that the machine trusts:
  # ca-certificates takes it in, when a test installs it.
  local certificates=(/usr/local/share/ca-certificates/*.crt) certificate
  [ -e "${certificates[0]}" ] || return 0
  # shellcheck disable=SC2016
  echo --customize-hook='mkdir -p "$1/usr/local/share/ca-certificates"'
  for certificate in "${certificates[@]}"; do
    echo --customize-hook="copy-in $certificate /usr/local/share/ca-certificates"
  done
}

bootstrap_tree() {
  local dir=$1 name=$2 release arch options=() sources
  release=$(tree_release "$name")
  arch=$(tree_arch "$name")
  if [ -n "$arch" ]; then options+=(--architectures="$arch"); fi
  sources=$(release_sources "$release")
  [ -n "$sources" ] || fail "no Debian mirror for $(host_codename) in apt's sources"
  # apt in the system fetches over https only when the mirror does: it needs the certificates.
  if grep -q ' https:' <<<"$sources"; then options+=(--include=ca-certificates); fi
  local mirrors=()
  mapfile -t mirrors <<<"$sources"
  local hooks=()
  mapfile -t hooks < <(system_hooks)
  local mode=unshare
  is_root && mode=root
  local started=$SECONDS part
  # A tarball appears whole or not at all: a bootstrap killed half-way leaves none, or a half
  # that the next bootstrap of the tree removes.
  rm -f "$dir/.$name".??????.tar
  part=$(mktemp --suffix=.tar "$dir/.$name.XXXXXX")
  # mmdebstrap's own tree, whose files a user's subordinate ids own, in this folder, where
  # `clean` finds what a killed bootstrap left (the next bootstrap of the tree, or the caller's).
  local temporary="$dir/$name.tmp"
  clean "$temporary"
  mkdir -m 0755 "$temporary"
  local status=0
  # --skip=cleanup/apt/lists: the package lists stay, as an installed system has them.
  # --skip=output/dev: no device files, which a user cannot make; /dev is the machine's.
  # Acquire::Retries: apt fetches a file again when the network fails.
  # force-unsafe-io: dpkg writes every file it unpacks to the disk at once (an fsync each, some
  # 2 ms here), which only a machine that loses its power mid-install needs; as Debian's own
  # build systems do, the systems' dpkg leaves that to the kernel.
  TMPDIR=$temporary mmdebstrap --mode="$mode" --variant=minbase "${options[@]}" --skip=cleanup/apt/lists --skip=output/dev \
    --skip=chroot/policy-rc.d --dpkgopt=force-unsafe-io \
    --aptopt='Acquire::Retries "3"' "${hooks[@]}" --format=tar "$release" "$part" "${mirrors[@]}" \
    >"$dir/$name.mmdebstrap.log" 2>&1 || status=$?
  clean "$temporary"
  if [ "$status" -ne 0 ]; then
    rm -f "$part"
    report_failure "mmdebstrap $name" "$status" 1 "$dir/$name.mmdebstrap.log"
    return "$status"
  fi
  mv "$part" "$dir/$name.tar"
  echo "== bootstrap of Debian $name took $((SECONDS - started)) s"
}

bootstrap() {
  local new=false
  if [ "${1:-}" = --new ]; then
    new=true
    shift
  fi
  [ $# -ge 2 ] || fail "usage: bootstrap [--new] DIR TREE..."
  local dir=$1 tree
  shift
  mkdir -p "$dir"
  dir=$(realpath "$dir")
  # Every system of an earlier run goes: the tarballs (whole or half-made) and the tests'
  # copies; logs stay, the caller's among them.
  if $new; then clean "$dir"/*.tar "$dir"/.*.tar "$dir"/*/; fi
  local missing=()
  for tree in "$@"; do
    [ -e "$dir/$tree.tar" ] || missing+=("$tree")
  done
  # The emulators first, one at a time, in this shell: the machine's binfmt_misc is mounted and
  # each handler turned on once.
  for tree in "${missing[@]}"; do
    if [ -n "$(tree_arch "$tree")" ]; then enable_emulation "$(tree_arch "$tree")"; fi
  done
  # Then every system at once: mmdebstrap mostly waits on the network, and the ARM ones' programs,
  # run through qemu, take a processor each.
  local pids=() pid status=0
  for tree in "${missing[@]}"; do
    bootstrap_tree "$dir" "$tree" &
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
  [ -e "$dir/$tree.tar" ] || fail "Debian $tree is not bootstrapped in $dir"
  clean "$dir/$name"
  mkdir "$dir/$name"
  as_system_root tar -x --numeric-owner -C "$dir/$name" -f "$dir/$tree.tar"
  seed_archives "$dir/$name"
  # The bootstrap's package lists serve the copies made soon after it (the test command's): a
  # mirror keeps the packages that its earlier lists name for a day or more after it publishes
  # new ones, and apt-get update takes over a minute under qemu. A tree made by an earlier run
  # lists the packages of its day: its copies update them.
  if [ -n "$(find "$dir/$tree.tar" -mmin +"$lists_fresh_minutes")" ]; then
    "$script" retry "$dir/$name" "apt-get update in the copy $name" apt-get update --error-on=any >/dev/null
  fi
  realpath "$dir/$name"
}

# Removes PATHs, whose files may belong to a system's users (seen from outside: this user's
# subordinate ids). A mount under one, made by hand, stays: nothing is removed across it.
clean() {
  local path
  for path in "$@"; do
    [ -e "$path" ] || continue
    as_system_root rm -rf --one-file-system "$path"
  done
}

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
  clean) shift; [ $# -ge 1 ] || fail "usage: clean PATH..."; clean "$@" ;;
  check) shift; check "$@" ;;
  emulation-off) shift; emulation_off "$@" ;;
  emulate) shift; for arch in "$@"; do enable_emulation "$arch"; done ;;
  *) sed -n '2,/^set /p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac
