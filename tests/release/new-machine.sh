#!/usr/bin/env bash
# Runs COMMAND as on a machine where nothing has run yet: in mount and PID namespaces of its own
# whose /tmp is an empty tmpfs (no X server's socket folder, nothing of earlier runs) and with no
# TMPDIR. Its /proc shows only its own processes; the machine's settings there (qemu's binfmt
# handlers) stay as they are. Whatever COMMAND leaves running ends with it. A user is root of a
# user namespace there.
#
#   tests/release/new-machine.sh COMMAND [ARGUMENT...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARGUMENT...]" >&2; exit 2; }
if [ "${FUELRUN_NEW_MACHINE:-}" != inside ]; then
  namespaces=(--mount --propagation private --pid --fork --kill-child)
  [ "$(id -u)" -eq 0 ] || namespaces=(--map-root-user "${namespaces[@]}")
  FUELRUN_NEW_MACHINE=inside exec unshare "${namespaces[@]}" -- "$0" "$@"
fi
unset FUELRUN_NEW_MACHINE TMPDIR
mount -t tmpfs -o mode=1777 tmpfs /tmp
binfmt=/proc/sys/fs/binfmt_misc
held=/tmp/.binfmt_misc
if mountpoint -q "$binfmt"; then
  mkdir "$held"
  mount --bind "$binfmt" "$held"
fi
mount -t proc proc /proc
if [ -d "$held" ]; then
  mount --move "$held" "$binfmt"
  rmdir "$held"
fi
exec "$@"
