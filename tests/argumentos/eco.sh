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

# The same answers as PowerShell 5.1 saves them, UTF-16LE with a byte-order
# mark and CR LF, echo the same bytes.
{ printf '\377\376'; sed 's/$/\r/' "$respuestas" | iconv -f UTF-8 -t UTF-16LE; } >"$trabajo/utf16"
fallos=0
for entrada in "$respuestas" "$trabajo/utf16"; do
  "${emulador[@]}" "$binario" --eco <"$entrada" >"$trabajo/salida" 2>"$trabajo/errores"
  estado=$?
  [ "$estado" = 0 ] || { echo "FAIL: $entrada: status $estado, expected 0"; fallos=1; }
  [ -s "$trabajo/errores" ] && { echo "FAIL: $entrada: error stream:"; cat "$trabajo/errores"; fallos=1; }
  cmp -s "$esperada" "$trabajo/salida" || {
    echo "FAIL: $entrada: standard output differs from $esperada"
    diff -u "$esperada" "$trabajo/salida" | head -40
    fallos=1
  }
done
[ "$fallos" = 0 ] && echo "ok: $(basename "$esperada")"
[ "$fallos" = 0 ]
