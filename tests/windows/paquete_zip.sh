#!/usr/bin/env bash
# Builds the Windows zip from the build and checks what it holds: one folder
# with exactly the programs, the README, the licence, the guide for Windows
# users and the examples; 64-bit programs that need no DLL beyond those of
# every Windows; and, run from the unpacked zip, each program's examples
# give their expected output byte for byte.
#
#   paquete_zip.sh BUILD_DIR SOURCE_DIR FOLDER PROGRAM...
#
# FOLDER is the zip's name without .zip, and the folder inside it. EMULADOR,
# when set, is the command (its words joined by "|") that runs the programs.
set -uo pipefail
construccion=$1 fuentes=$2 carpeta=$3
shift 3
IFS='|' read -r -a emulador <<<"${EMULADOR:-}"
trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT
fallos=0
falla() {
  echo "FAIL: $*"
  fallos=$((fallos + 1))
}

(cd "$trabajo" && cpack -G ZIP --config "$construccion/CPackConfig.cmake" >cpack.log 2>&1) || {
  cat "$trabajo/cpack.log"
  exit 1
}
zip=$trabajo/$carpeta.zip
[ -f "$zip" ] || {
  echo "FAIL: no $carpeta.zip"
  cat "$trabajo/cpack.log"
  exit 1
}
echo "package: $(basename "$zip")"

# Every entry, nothing more.
{
  for programa in "$@"; do echo "$carpeta/$programa.exe"; done
  echo "$carpeta/README.md"
  echo "$carpeta/LEEME-windows.txt"
  echo "$carpeta/LICENSE"
  (cd "$fuentes" && find ejemplos -mindepth 0) | sed "s|^|$carpeta/|"
} | sort >"$trabajo/esperado"
cmake -E tar tf "$zip" | sed 's|/$||' | sort >"$trabajo/obtenido"
diff -u "$trabajo/esperado" "$trabajo/obtenido" || falla "the zip's entries differ (expected, got)"

mkdir "$trabajo/x"
(cd "$trabajo/x" && cmake -E tar xf "$zip") || falla "cannot unpack the zip"
raiz=$trabajo/x/$carpeta

cmp -s "$fuentes/README.md" "$raiz/README.md" || falla "README.md differs from the source's"
cmp -s "$fuentes/LICENSE" "$raiz/LICENSE" || falla "LICENSE differs from the source's"
# The guide is the source's text with CR LF line ends, for Notepad.
sed 's/$/\r/' "$fuentes/LEEME-windows.txt" | cmp -s - "$raiz/LEEME-windows.txt" ||
  falla "LEEME-windows.txt is not the source's text with CR LF line ends"
diff -r "$fuentes/ejemplos" "$raiz/ejemplos" >/dev/null || falla "ejemplos/ differs from the source's"

objdump=$(command -v x86_64-w64-mingw32-objdump || true)
for programa in "$@"; do
  exe=$raiz/$programa.exe
  [ -f "$exe" ] || continue
  if [ -n "$objdump" ]; then
    "$objdump" -f "$exe" | grep -q 'file format pei-x86-64' || falla "$programa.exe is not a 64-bit Windows program"
    # The system's own DLLs only: the C and C++ runtimes are linked in.
    for dll in $("$objdump" -p "$exe" | awk '$1 == "DLL" && $2 == "Name:" { print $3 }'); do
      case ${dll,,} in
        kernel32.dll | msvcrt.dll | advapi32.dll) ;;
        *) falla "$programa.exe needs $dll, which Windows does not have" ;;
      esac
    done
  fi
  for entrada in "$raiz/ejemplos/$programa"/*.entrada; do
    nombre=$(basename "$entrada" .entrada)
    (cd "$raiz" && timeout 60 "${emulador[@]}" "$exe" <"$entrada" >"$trabajo/$nombre.out" 2>"$trabajo/$nombre.err")
    estado=$?
    [ "$estado" = 0 ] || falla "$programa.exe on $nombre: status $estado"
    [ -s "$trabajo/$nombre.err" ] && falla "$programa.exe on $nombre wrote to the error stream: $(head -c 300 "$trabajo/$nombre.err")"
    cmp -s "$trabajo/$nombre.out" "${entrada%.entrada}.salida" ||
      falla "$programa.exe on $nombre: output differs from $nombre.salida"
  done
done

[ "$fallos" = 0 ] && echo "ok: $(wc -l <"$trabajo/obtenido") entries"
[ "$fallos" = 0 ]
