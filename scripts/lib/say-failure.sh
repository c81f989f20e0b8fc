# Sourced by the commands a person types (play, test, release): a command that fails says which
# one and where before the script ends, so that no run stops without a line.
set -o errtrace
trap 'say_failure $? "$BASH_COMMAND" "${BASH_SOURCE[0]}" "$LINENO"' ERR
say_failure() {
  echo "== FAILED (exit $1) at $3 line $4: $2" >&2
}
