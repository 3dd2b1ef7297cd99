#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs each installed program
# on one worked example from the installed documentation. The notes for
# lintian belong to the package alone. Then the desinstalar target must
# take away every file and every folder the install made, and nothing else:
# the prefix already holds a shared folder with another program's file in
# it and an empty shared folder, as /usr/local does, and the build is
# installed twice, so that the second install, which creates no folder,
# must not make the first one's folders look shared. The same once more
# under DESTDIR, into a folder that starts empty and must end so.
#
#   instala.sh BUILD_DIR PROGRAM...
set -uo pipefail
construccion=$1
shift
prefijo=$(mktemp -d)
raiz=$(mktemp -d)
# The build folder's own record of an install (a real one, perhaps) is put
# back as it was.
guardado=$(mktemp -d)
registros=(install_manifest.txt install_carpetas.txt)
for registro in "${registros[@]}"; do
  [ -e "$construccion/$registro" ] && cp -p "$construccion/$registro" "$guardado/"
done
restaura() {
  for registro in "${registros[@]}"; do
    if [ -e "$guardado/$registro" ]; then
      cp -p "$guardado/$registro" "$construccion/$registro"
    else
      rm -f "$construccion/$registro"
    fi
  done
  rm -rf "$prefijo" "$raiz" "$guardado"
}
trap restaura EXIT
fallos=0

mkdir -p "$prefijo/bin" "$prefijo/share/man/man1"
echo otro >"$prefijo/bin/otro"
cmake --install "$construccion" --prefix "$prefijo" >/dev/null || exit 1
doc=$prefijo/share/doc/subestaciones

for archivo in "$doc/README.md" "$doc/copyright" "$doc/changelog.gz" "$doc/registro.schema.json"; do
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

# What is left in FOLDER after the desinstalar target, against what was
# there before the install (one path a line, relative, sorted).
queda() {
  local carpeta=$1 esperado=$2 quedo
  quedo=$(cd "$carpeta" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
  if [ "$quedo" = "$esperado" ]; then
    echo "ok: uninstalled from $3"
  else
    echo "FAIL: after uninstalling from $3, expected:"
    printf '%s\n' "${esperado:-(nothing)}" | sed 's/^/  /'
    echo "  left:"
    printf '%s\n' "${quedo:-(nothing)}" | sed 's/^/  /'
    fallos=$((fallos + 1))
  fi
}
desinstala() {
  cmake --build "$construccion" --target desinstalar >"$guardado/desinstalar.log" 2>&1 ||
    { echo "FAIL: the desinstalar target failed:"; tail -n 20 "$guardado/desinstalar.log"; fallos=$((fallos + 1)); }
}

cmake --install "$construccion" --prefix "$prefijo" >/dev/null || exit 1
desinstala
queda "$prefijo" "$(printf '%s\n' bin bin/otro share share/man share/man/man1)" "a prefix with shared folders"
[ "$(cat "$prefijo/bin/otro" 2>/dev/null)" = otro ] ||
  { echo "FAIL: another program's file changed"; fallos=$((fallos + 1)); }

DESTDIR=$raiz cmake --install "$construccion" --prefix /usr/local >/dev/null || exit 1
[ -x "$raiz/usr/local/bin/${1:-barraje}" ] || { echo "FAIL: nothing installed under DESTDIR"; fallos=$((fallos + 1)); }
DESTDIR=$raiz desinstala
queda "$raiz" "" "DESTDIR"
[ "$fallos" = 0 ]
