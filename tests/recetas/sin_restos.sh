#!/usr/bin/env bash
# .ci/sin_restos.sh around commands that leave things behind or not, on a
# folder of the test's own (RESTOS_CARPETAS) with a dpkg-query of the
# test's own that owns only files named "propio"; then once on the real
# /tmp, where a file left must be named.
#
#   sin_restos.sh SOURCE_DIR
set -uo pipefail
fuente=$1
trabajo=$(mktemp -d)
resto=/tmp/sin_restos_prueba.$$
trap 'rm -rf "$trabajo" "$resto"' EXIT
mkdir -p "$trabajo/bin"
cat >"$trabajo/bin/dpkg-query" <<'FIN'
#!/bin/sh
case $3 in */propio) echo "falso: $3" ;; *) exit 1 ;; esac
FIN
chmod +x "$trabajo/bin/dpkg-query"
vigilada=$trabajo/vigilada
fallos=0
falla() {
  echo "FAIL: $caso: $*"
  fallos=$((fallos + 1))
}

# Each case: what the command does in the watched folder, the status, what
# must be named (relative to the folder, separated by "|"), and the
# patterns to ignore.
casos=(
  "limpia"        "mkdir x && touch x/a && rm -r x"          0 ""                      ""
  "archivo"       "touch f"                                  1 "f"                     ""
  "carpeta"       "mkdir -p d/e d-f && touch d/e/a d/b"      1 "d/ (3 dentro)|d-f/ (0 dentro)" ""
  "de_un_paquete" "mkdir -p p && touch p/propio"             1 "p/ (1 dentro)"         ""
  "solo_propio"   "touch propio"                             0 ""                      ""
  "falla"         "exit 3"                                   3 ""                      ""
  "falla_y_deja"  "touch g; exit 3"                          3 "g"                     ""
  "ignorado"      "touch ruido.s otro"                       1 "otro"                  "*/ruido.*"
)
for ((i = 0; i < ${#casos[@]}; i += 5)); do
  caso=${casos[i]} orden=${casos[i + 1]} esperado=${casos[i + 2]} nombrados=${casos[i + 3]}
  rm -rf "$vigilada"
  mkdir -p "$vigilada/ya"
  touch "$vigilada/ya/estaba"
  (cd "$vigilada" && PATH=$trabajo/bin:$PATH RESTOS_CARPETAS=$vigilada:$trabajo/no_existe \
    RESTOS_IGNORADOS=${casos[i + 4]} bash "$fuente/.ci/sin_restos.sh" sh -c "$orden") \
    >"$trabajo/salida" 2>"$trabajo/errores"
  estado=$?
  antes=$fallos
  [ "$estado" = "$esperado" ] || falla "status $estado, expected $esperado"
  esperadas=
  [ -z "$nombrados" ] || esperadas=$(tr '|' '\n' <<<"$nombrados" | sed "s|^|  $vigilada/|")
  [ "$(grep '^  ' "$trabajo/errores")" = "$esperadas" ] ||
    falla "named: '$(grep '^  ' "$trabajo/errores")', expected '$esperadas'"
  if [ -n "$nombrados" ]; then
    grep -q 'fuera de sus carpetas de compilación:$' "$trabajo/errores" || falla "no heading"
  else
    [ ! -s "$trabajo/errores" ] || falla "error stream: $(head -c 300 "$trabajo/errores")"
  fi
  [ "$fallos" != "$antes" ] || echo "ok: $caso (status $estado)"
done

# The real /tmp (alone: the home folder can be large): a file left there
# fails the run, named.
caso=tmp
RESTOS_CARPETAS=/tmp bash "$fuente/.ci/sin_restos.sh" touch "$resto" >/dev/null 2>"$trabajo/errores"
estado=$?
antes=$fallos
[ "$estado" = 1 ] || falla "status $estado after leaving $resto"
grep -qxF "  $resto" "$trabajo/errores" || falla "$resto not named: $(head -c 300 "$trabajo/errores")"
[ "$fallos" != "$antes" ] || echo "ok: $caso (status $estado)"
[ "$fallos" = 0 ]
