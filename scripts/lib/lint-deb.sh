#!/usr/bin/env bash
# Lints a Debian package as a release needs it: lintian fails on any error or warning, but for
# the tags packaging/deb/lintian-suppressed-tags lists. Only the tags this lintian knows are
# passed on: an older lintian, which has never heard of one, refuses to start with it, and
# cannot report it either.
#
#   scripts/lib/lint-deb.sh [LINTIAN-OPTION...] DEB
set -euo pipefail
tags_file=$(dirname "$0")/../../packaging/deb/lintian-suppressed-tags
suppressed=$(grep -v '^#' "$tags_file" | grep -Fx -f <(lintian-explain-tags --list-tags) | paste -sd, - || true)
# lintian leaves its temporary files (mldbm-elf-*) behind: in a folder removed after it.
temporary=$(mktemp -d)
trap 'rm -rf "$temporary"' EXIT
status=0
TMPDIR=$temporary lintian --fail-on error,warning ${suppressed:+--suppress-tags "$suppressed"} "$@" || status=$?
exit "$status"
