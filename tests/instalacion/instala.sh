#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs each installed program
# on one worked example from the installed documentation. The notes for
# lintian belong to the package alone.
#
#   instala.sh BUILD_DIR PROGRAM...
set -uo pipefail
construccion=$1
shift
prefijo=$(mktemp -d)
trap 'rm -rf "$prefijo"' EXIT
fallos=0

cmake --install "$construccion" --prefix "$prefijo" >/dev/null || exit 1
doc=$prefijo/share/doc/subestaciones

for archivo in "$doc/README.md" "$doc/copyright" "$doc/changelog.gz"; do
  [ -f "$archivo" ] || { echo "FAIL: missing $archivo"; fallos=$((fallos + 1)); }
done
for programa in "$@"; do
  for archivo in "bin/$programa" "share/man/man1/$programa.1.gz" "share/man/es/man1/$programa.1.gz"; do
    [ -e "$prefijo/$archivo" ] || { echo "FAIL: missing $archivo"; fallos=$((fallos + 1)); }
  done
  ejemplo=$(ls "$doc/ejemplos/$programa"/*.entrada 2>/dev/null | head -1)
  if [ -z "$ejemplo" ]; then
    echo "FAIL: no installed example for $programa"
    fallos=$((fallos + 1))
    continue
  fi
  if "$prefijo/bin/$programa" <"$ejemplo" | cmp -s - "${ejemplo%.entrada}.salida"; then
    echo "ok: $programa $(basename "$ejemplo")"
  else
    echo "FAIL: installed $programa on $(basename "$ejemplo")"
    fallos=$((fallos + 1))
  fi
done
[ ! -e "$prefijo/share/lintian" ] || { echo "FAIL: lintian overrides installed outside the package"; fallos=$((fallos + 1)); }
[ "$fallos" = 0 ]
