#!/usr/bin/env bash
# Replays a generated batch of N calculations into PROGRAM with its output
# to a file, and fails if the output took more write calls than one per
# kilobyte plus ten: a flush per prompt, or an unbuffered write per text,
# would take thousands.
#
#   escrituras.sh PROGRAM_FILE PROGRAM N
set -euo pipefail

[[ $# -eq 3 ]] || {
  echo "usage: $0 EXECUTABLE PROGRAM N" >&2
  exit 2
}
ejecutable=$1
programa=$2
n=$3

if ! command -v strace >/dev/null; then
  echo "skipped: strace not found (Debian package strace)"
  exit 77
fi
if ! strace -f -o /dev/null true 2>/dev/null; then
  echo "skipped: strace cannot trace processes on this machine (ptrace not allowed)"
  exit 77
fi

aqui=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/escrituras.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

bash "$aqui/genera.sh" "$programa" "$n" >"$tmp/entrada"
estado=0
strace -f -c -e trace=write -o "$tmp/strace.txt" \
  "$ejecutable" <"$tmp/entrada" >"$tmp/salida" 2>"$tmp/errores" || estado=$?

# The batch must have run to its exit choice: answers out of step with the
# prompts would show as invalid-entry notices or a fault.
if [[ $estado -ne 0 || -s $tmp/errores ]]; then
  echo "FAIL: the batch of $n calculations did not end cleanly (status $estado); error stream:"
  head -5 "$tmp/errores"
  exit 1
fi

bytes=$(wc -c <"$tmp/salida")
escrituras=$(awk '$NF == "write" { print $4 }' "$tmp/strace.txt")
escrituras=${escrituras:-0}
cota=$((bytes / 1024 + 10))
echo "$programa, $n calculations: $bytes bytes of output in $escrituras write calls (bound $cota)"
if ((bytes < n * 100)); then
  echo "FAIL: output too short for $n calculations"
  exit 1
fi
if ((escrituras > cota)); then
  echo "FAIL: too many write calls: the output does not go out in buffer-sized blocks"
  exit 1
fi
