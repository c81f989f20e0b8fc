#!/usr/bin/env bash
# scripts/lib/fresh-debian.sh, started by a user who is not root, stops at once and says why,
# before it makes or mounts anything. Run as root, this tries it as the user nobody.
#
#   tests/release/fresh-debian-needs-root.sh
set -uo pipefail
as_user=()
if [ "$(id -u)" -eq 0 ]; then as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups); fi
dir=$(mktemp -d)
chmod 0777 "$dir"
trap 'rm -rf "$dir"' EXIT
# A copy that the user can read wherever the source lies (root's home folder is closed to others).
cp "$(dirname "$0")/../../scripts/lib/fresh-debian.sh" "$dir/"
chmod 0755 "$dir/fresh-debian.sh"
output=$(cd / && "${as_user[@]}" "$dir/fresh-debian.sh" bootstrap "$dir/trees" trixie 2>&1)
status=$?
echo "$output"
expected="fresh-debian: needs root: "
[ "$status" -eq 1 ] || { echo "FAILED: status $status, not 1"; exit 1; }
[ "${output#"$expected"}" != "$output" ] && [ "$(wc -l <<<"$output")" -eq 1 ] ||
  { echo "FAILED: not the one line \"$expected…\""; exit 1; }
[ ! -e "$dir/trees" ] || { echo "FAILED: it made $dir/trees"; exit 1; }
echo "one line, status 1, nothing made"
