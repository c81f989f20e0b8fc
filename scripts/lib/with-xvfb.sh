#!/usr/bin/env bash
# Runs a command with DISPLAY pointing at a private Xvfb that lives as long as the command.
#
#   scripts/lib/with-xvfb.sh [--noreset] COMMAND [ARGUMENTS...]
#
# The server is in its default configuration, as players and xvfb-run have it: it resets
# whenever its last client leaves, and the tests hold on to it through that (each test program
# keeps a connection for its whole run). --noreset keeps it up between clients instead, for
# commands that come and go as many short clients of their own: Wine's, the benchmarks'.
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"
arguments=()
if [ "${1:-}" = --noreset ]; then
  arguments=(-noreset)
  shift
fi
trap stop_xvfb EXIT
start_xvfb "${arguments[@]}"
"$@"
