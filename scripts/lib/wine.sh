#!/usr/bin/env bash
# Runs a Windows program under Wine in the tests' prefix (scripts/wine-prefix.sh), bounded by
# a timeout, and stops Wine's own helper processes once it has ended. Exits with its status.
#
#   scripts/wine.sh PROGRAM.exe [ARGUMENTS...]      FUELRUN_WINE_TIMEOUT seconds, default 900
set -euo pipefail
WINEPREFIX=$("$(dirname "$0")/wine-prefix.sh")
export WINEPREFIX WINEDEBUG=-all
status=0
timeout "${FUELRUN_WINE_TIMEOUT:-900}" /usr/lib/wine/wine64 "$@" || status=$?
/usr/lib/wine/wineserver -k 2>/dev/null || true
exit "$status"
