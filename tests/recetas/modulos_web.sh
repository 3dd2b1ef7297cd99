#!/usr/bin/env bash
# .ci/modulos_web.sh against an npm of the test's own, first on PATH, that
# does what its case says: the real registry is never reached. npm's logs
# must go to the folder given, which stays, and its advice must name it.
#
#   modulos_web.sh SOURCE_DIR
#
# Each case: what the fake npm does, the status it ends with, and whether
# the advice on reaching the registry must follow.
set -uo pipefail
fuente=$1
trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT
mkdir -p "$trabajo/bin" "$trabajo/web"
fallos=0
falla() { echo "FAIL: $caso: $*"; fallos=$((fallos + 1)); }

casos=(
  # case          npm's stderr                                               status  advice
  "instala"       ""                                                           0       no
  "certificado"   "npm ERR! code SELF_SIGNED_CERT_IN_CHAIN"                    1       si
  "sin_red"       "npm ERR! code ENOTFOUND"                                    254     si
)
for ((i = 0; i < ${#casos[@]}; i += 4)); do
  caso=${casos[i]} mensaje=${casos[i + 1]} estado_npm=${casos[i + 2]} consejo=${casos[i + 3]}
  # The fake npm notes where it ran and with what.
  cat >"$trabajo/bin/npm" <<FIN
#!/bin/sh
printf '%s\n' "\$PWD" "\$*" >"$trabajo/llamada"
printf '%s' "\$npm_config_cache" >"$trabajo/cache"
printf '%s' "\$npm_config_logs_dir" >"$trabajo/registros_npm"
[ -z "$mensaje" ] || echo "$mensaje" >&2
exit $estado_npm
FIN
  chmod +x "$trabajo/bin/npm"
  rm -f "$trabajo/llamada"
  antes=$fallos
  rm -rf "$trabajo/registros"
  (cd "$trabajo" && PATH=$trabajo/bin:$PATH bash "$fuente/.ci/modulos_web.sh" web registros) \
    >"$trabajo/salida" 2>"$trabajo/errores"
  estado=$?

  [ "$(cat "$trabajo/llamada" 2>/dev/null)" = "$trabajo/web"$'\n'"ci --no-audit --no-fund" ] ||
    falla "npm was not run as 'npm ci --no-audit --no-fund' in the folder: $(cat "$trabajo/llamada" 2>/dev/null)"
  cache=$(cat "$trabajo/cache" 2>/dev/null)
  case $cache in
    "" | "$HOME"/*) falla "npm's cache is not a folder of the run's own: '$cache'" ;;
  esac
  [ -z "$cache" ] || [ ! -e "$cache" ] || falla "npm's cache $cache is left behind"
  [ "$(cat "$trabajo/registros_npm")" = "$trabajo/registros" ] && [ -d "$trabajo/registros" ] ||
    falla "npm's logs not in the folder given, which must stay: '$(cat "$trabajo/registros_npm")'"
  if [ "$estado_npm" = 0 ]; then
    [ "$estado" = 0 ] || falla "status $estado after npm succeeded"
  else
    [ "$estado" != 0 ] || falla "status 0 after npm failed"
  fi
  [ -z "$mensaje" ] || grep -qxF -- "$mensaje" "$trabajo/errores" || falla "npm's own error is not shown"
  if [ "$consejo" = si ]; then
    for parte in 'no pudo instalar los módulos de web/' "$trabajo/registros" SELF_SIGNED_CERT_IN_CHAIN \
      'cp proxy-ca.crt /usr/local/share/ca-certificates/ && update-ca-certificates' \
      'NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt' 'npm config set cafile' \
      './pruebas.sh -npm -web'; do
      grep -qF -- "$parte" "$trabajo/errores" || falla "the advice does not say '$parte'"
    done
    [ ! -s "$trabajo/salida" ] || falla "the advice went to the standard output"
  else
    [ ! -s "$trabajo/errores" ] || falla "something on the error stream: $(head -c 300 "$trabajo/errores")"
  fi
  [ "$fallos" != "$antes" ] || echo "ok: $caso (status $estado)"
done
[ "$fallos" = 0 ]
