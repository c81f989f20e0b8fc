#!/usr/bin/env bash
# Runs COMMAND as on a machine where nothing has run yet: in a mount namespace of its own whose
# /tmp is an empty tmpfs (no X server's socket folder, nothing of earlier runs), with no TMPDIR.
# A user is root of a user namespace there. COMMAND stops what it starts.
#
#   tests/release/new-machine.sh COMMAND [ARGUMENT...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARGUMENT...]" >&2; exit 2; }
if [ "${FUELRUN_NEW_MACHINE:-}" != inside ]; then
  namespaces=(--mount --propagation private)
  [ "$(id -u)" -eq 0 ] || namespaces=(--map-root-user "${namespaces[@]}")
  FUELRUN_NEW_MACHINE=inside exec unshare "${namespaces[@]}" -- "$0" "$@"
fi
unset FUELRUN_NEW_MACHINE TMPDIR
mount -t tmpfs -o mode=1777 tmpfs /tmp
exec "$@"
