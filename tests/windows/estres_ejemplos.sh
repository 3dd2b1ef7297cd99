#!/usr/bin/env bash
# The worked examples run again and again under Wine, ten at a time, with
# every processor also kept busy by a low-priority loop: failures too rare
# for one run of each (one start in thousands) show here. Fails on any
# difference from an example's expected output, an error stream that is not
# empty, or a status other than 0.
#
#   estres_ejemplos.sh EXAMPLES BIN RUNS
#
# EXAMPLES holds a folder per program of PREFIX.entrada and PREFIX.salida;
# BIN holds the programs (PROGRAM.exe). RUNS runs in all, the examples taken
# in turn; ESTRES_CORRIDAS, when set, overrides it. EMULADOR, when set, is
# the command (its words joined by "|") that runs a program.
set -uo pipefail
ejemplos=$1
bin=$2
corridas=${ESTRES_CORRIDAS:-$3}

tmp=$(mktemp -d)
export tmp EMULADOR
ocupados=()
termina() {
  for p in "${ocupados[@]}"; do
    kill "$p" 2>/dev/null
  done
  rm -rf "$tmp"
}
trap termina EXIT
for _ in $(seq "$(nproc)"); do
  nice -n 19 sh -c 'while :; do :; done' &
  ocupados+=($!)
done

# corre N PROGRAM INPUT EXPECTED: one run; a line for a difference.
corre() {
  local d=$tmp/$1 estado
  local -a emulador
  IFS='|' read -r -a emulador <<<"${EMULADOR:-}"
  mkdir "$d"
  "${emulador[@]}" "$2" <"$3" >"$d/salida" 2>"$d/errores"
  estado=$?
  if [ "$estado" -ne 0 ] || [ -s "$d/errores" ] || ! cmp -s "$d/salida" "$4"; then
    echo "DIFFERENCE in $(basename "$3" .entrada): status $estado," \
      "$(wc -c <"$d/salida") bytes out, error stream: $(head -c 300 "$d/errores")"
  fi
  rm -rf "$d"
}
export -f corre

entradas=("$ejemplos"/*/*.entrada)
if [ ${#entradas[@]} -eq 0 ]; then
  echo "no examples in $ejemplos"
  exit 1
fi
inicio=$SECONDS
for ((n = 0; n < corridas; ++n)); do
  e=${entradas[n % ${#entradas[@]}]}
  printf '%s\n' "$n" "$bin/$(basename "$(dirname "$e")").exe" "$e" "${e%.entrada}.salida"
done | xargs -d '\n' -n 4 -P 10 bash -c 'corre "$@"' _ >"$tmp/diferencias"
diferencias=$(wc -l <"$tmp/diferencias")
head -n 20 "$tmp/diferencias"
echo "$corridas runs, $diferencias differences, $((SECONDS - inicio)) s"
[ "$diferencias" -eq 0 ]
