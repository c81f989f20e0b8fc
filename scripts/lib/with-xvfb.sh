#!/usr/bin/env bash
# Runs a command with DISPLAY pointing at a private Xvfb that lives as long as the command.
#
#   scripts/lib/with-xvfb.sh COMMAND [ARGUMENTS...]
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"
# -noreset: unit tests and benchmarks come and go as many short clients, and each would race
# the server's reset after the last one leaves. The end-to-end tests start the game on servers
# of their own in the default configuration, which does reset.
trap stop_xvfb EXIT
start_xvfb -noreset
"$@"
