#!/usr/bin/env bash
# Runs COMMAND and fails if it left anything behind outside its build
# folders: lists the folders that tests and the tools they start are known
# to write to before and after, and names each file or folder that is new at
# the end and that no installed Debian package owns (what apt and dpkg
# install is theirs to remove). Ends with COMMAND's status if that is not 0,
# with 1 if something was left, else 0.
#
#   sin_restos.sh COMMAND [ARGUMENT...]
#
# RESTOS_CARPETAS (folders separated by ":") replaces the folders watched;
# RESTOS_IGNORADOS (shell patterns separated by ":") leaves out paths that
# something else on the machine writes while COMMAND runs.
set -uo pipefail
IFS=: read -r -a carpetas <<<"${RESTOS_CARPETAS:-/tmp:/var/tmp:/var/cache/fontconfig:/usr/share/autopkgtest:$HOME:/usr/local}"
IFS=: read -r -a ignorados <<<"${RESTOS_IGNORADOS:-}"

listas=$(mktemp -d) || exit 1
trap 'rm -rf "$listas"' EXIT
# Every path under the folders, NUL-separated and sorted. The lists
# themselves live in a folder that is gone before the last look.
lista() {
  local carpeta
  for carpeta in "${carpetas[@]}"; do
    [ -d "$carpeta" ] && find "$carpeta" -xdev -mindepth 1 -print0 2>/dev/null
  done | grep -zv "^$listas" | LC_ALL=C sort -z
}
lista >"$listas/antes"
"$@"
estado=$?
lista >"$listas/despues"

# What is new, each folder once and not what is inside it (unless the folder
# is a package's).
nuevos=()
declare -A apartado=()
while IFS= read -r -d '' ruta; do
  padre=${ruta%/*}
  while [ -n "$padre" ] && [ -z "${apartado[$padre]-}" ]; do padre=${padre%/*}; done
  [ -z "$padre" ] || { apartado[$ruta]=1; continue; }
  for patron in "${ignorados[@]}"; do
    # shellcheck disable=SC2053 # the pattern is one, unquoted on purpose
    [[ -n $patron && $ruta == $patron ]] && { apartado[$ruta]=1; continue 2; }
  done
  dpkg-query -S -- "$ruta" >/dev/null 2>&1 && continue
  apartado[$ruta]=1
  nuevos+=("$ruta")
done < <(LC_ALL=C comm -z -13 "$listas/antes" "$listas/despues")

if [ ${#nuevos[@]} -gt 0 ]; then
  echo "sin_restos.sh: la prueba dejó ${#nuevos[@]} archivos o carpetas fuera de sus carpetas de compilación:" >&2
  for ruta in "${nuevos[@]}"; do
    if [ -d "$ruta" ] && [ ! -L "$ruta" ]; then
      echo "  $ruta/ ($(find "$ruta" -mindepth 1 | wc -l) dentro)" >&2
    else
      echo "  $ruta" >&2
    fi
  done
  [ "$estado" != 0 ] || estado=1
fi
exit "$estado"
