#!/usr/bin/env bash
# pruebas.sh refuses what it does not know, with its usage on the error
# stream and status 2, before it builds anything: a cmake of the test's own,
# first on PATH, notes any call and fails, so that a stage started by
# mistake stops at once.
#
#   pruebas_sh.sh SOURCE_DIR
set -uo pipefail
fuente=$1
trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT
mkdir "$trabajo/bin"
printf '#!/bin/sh\necho "$*" >>"%s/cmake"\nexit 1\n' "$trabajo" >"$trabajo/bin/cmake"
chmod +x "$trabajo/bin/cmake"
fallos=0

# Each case: the arguments, one per line.
for argumentos in xyz $'rapido\nextra' '' --help RAPIDO; do
  mapfile -t lista <<<"$argumentos"
  nombre=$(printf '%q ' "${lista[@]}")
  PATH=$trabajo/bin:$PATH bash "$fuente/pruebas.sh" "${lista[@]}" >"$trabajo/salida" 2>"$trabajo/errores"
  estado=$?
  problemas=()
  [ "$estado" = 2 ] || problemas+=("status $estado")
  [ ! -s "$trabajo/salida" ] || problemas+=("standard output: $(head -c 200 "$trabajo/salida")")
  grep -q '^uso: ./pruebas.sh \[rapido\]$' "$trabajo/errores" || problemas+=("no usage on the error stream")
  [ ! -e "$trabajo/cmake" ] || problemas+=("cmake ran: $(cat "$trabajo/cmake")")
  rm -f "$trabajo/cmake"
  if [ ${#problemas[@]} = 0 ]; then
    echo "ok: pruebas.sh $nombre"
  else
    echo "FAIL: pruebas.sh $nombre: ${problemas[*]}"
    fallos=$((fallos + 1))
  fi
done

# rapido is taken, and starts with the release stage: here its first cmake
# call fails, which ends the run.
PATH=$trabajo/bin:$PATH bash "$fuente/pruebas.sh" rapido >/dev/null 2>&1
estado=$?
if [ "$estado" != 0 ] && [ "$(cat "$trabajo/cmake" 2>/dev/null)" = "--preset release" ]; then
  echo "ok: pruebas.sh rapido: the release stage"
else
  echo "FAIL: pruebas.sh rapido: status $estado, cmake calls: $(tr '\n' ';' <"$trabajo/cmake" 2>/dev/null)"
  fallos=$((fallos + 1))
fi
[ "$fallos" = 0 ]
