#!/usr/bin/env bash
# Builds the Debian package from the build and checks what it holds.
#
#   paquete.sh BUILD_DIR PROGRAM...
#
# ARQUITECTURA, when set, is the Debian architecture the package must be
# for (a cross build's); by default the host's.
set -uo pipefail
construccion=$1
shift
if ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "skipped: dpkg-deb not found (not a Debian system)"
  exit 77
fi
salida=$(mktemp -d)
trap 'rm -rf "$salida"' EXIT
fallos=0

(cd "$salida" && cpack -G DEB --config "$construccion/CPackConfig.cmake" >cpack.log 2>&1) || {
  cat "$salida/cpack.log"
  exit 1
}
paquete=$(ls "$salida"/subestaciones_*.deb 2>/dev/null | head -1)
[ -n "$paquete" ] || { echo "FAIL: no subestaciones_*.deb"; cat "$salida/cpack.log"; exit 1; }
echo "package: $(basename "$paquete")"

contenido=$(dpkg-deb -c "$paquete" | awk '{print $NF}')
for programa in "$@"; do
  for archivo in "./usr/bin/$programa" "./usr/share/man/man1/$programa.1" \
    "./usr/share/man/es/man1/$programa.1" "./usr/share/doc/subestaciones/ejemplos/$programa/"; do
    grep -qxF -- "$archivo" <<<"$contenido" || { echo "FAIL: $archivo not in the package"; fallos=$((fallos + 1)); }
  done
done
grep -qxF -- "./usr/share/doc/subestaciones/README.md" <<<"$contenido" ||
  { echo "FAIL: README not in the package"; fallos=$((fallos + 1)); }

[ "$(dpkg-deb -f "$paquete" Package)" = subestaciones ] || { echo "FAIL: package name"; fallos=$((fallos + 1)); }
[ "$(dpkg-deb -f "$paquete" Architecture)" = "${ARQUITECTURA:-$(dpkg --print-architecture)}" ] ||
  { echo "FAIL: architecture"; fallos=$((fallos + 1)); }
# One dependency, the C library, at least as new as the newest of its symbol
# versions any packaged program asks for; and no program may need a shared
# library outside it (the C++ runtime is linked in).
dependencias=$(dpkg-deb -f "$paquete" Depends)
if [[ "$dependencias" =~ ^libc6\ \(\>=\ ([0-9.]+)\)$ ]]; then
  minima=${BASH_REMATCH[1]}
  dpkg-deb -x "$paquete" "$salida/raiz"
  for programa in "$@"; do
    binario="$salida/raiz/usr/bin/$programa"
    for biblioteca in $(objdump -p "$binario" | awk '$1 == "NEEDED" { print $2 }'); do
      case $biblioteca in
        libc.so.6 | libm.so.6 | ld-linux-*.so.2) ;;
        *) echo "FAIL: $programa needs $biblioteca, which libc6 does not provide"; fallos=$((fallos + 1)) ;;
      esac
    done
    pedida=$(objdump -T "$binario" | grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' | sort -uV | tail -1)
    if [ "$(printf '%s\n%s\n' "$pedida" "$minima" | sort -V | tail -1)" != "$minima" ]; then
      echo "FAIL: $programa needs GLIBC_$pedida, the package asks for libc6 >= $minima"
      fallos=$((fallos + 1))
    fi
  done
else
  echo "FAIL: depends on '$dependencias', expected the C library only"
  fallos=$((fallos + 1))
fi
[ "$fallos" = 0 ] && echo "ok: $(echo "$contenido" | wc -l) entries"
[ "$fallos" = 0 ]
