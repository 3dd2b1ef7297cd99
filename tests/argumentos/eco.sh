#!/usr/bin/env bash
# A worked example replayed with --eco from a file: the output must be the
# example's transcript with every answer written after the prompt that read
# it, each followed by a line break, as a terminal would have shown the typing.
#
#   eco.sh BINARY ANSWERS EXPECTED_OUTPUT
#
# EMULADOR, when set, is the command (its words joined by "|") that runs a
# cross build's program.
set -uo pipefail
binario=$1 respuestas=$2 esperada=$3
IFS='|' read -r -a emulador <<<"${EMULADOR:-}"
trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT

"${emulador[@]}" "$binario" --eco <"$respuestas" >"$trabajo/salida" 2>"$trabajo/errores"
estado=$?
fallos=0
[ "$estado" = 0 ] || { echo "FAIL: status $estado, expected 0"; fallos=1; }
[ -s "$trabajo/errores" ] && { echo "FAIL: error stream:"; cat "$trabajo/errores"; fallos=1; }
cmp -s "$esperada" "$trabajo/salida" || {
  echo "FAIL: standard output differs from $esperada"
  diff -u "$esperada" "$trabajo/salida" | head -40
  fallos=1
}
[ "$fallos" = 0 ] && echo "ok: $(basename "$esperada")"
[ "$fallos" = 0 ]
