#!/usr/bin/env bash
# Checks what a Debian package built by dpkg-buildpackage holds.
#
#   paquete.sh PACKAGE.deb PROGRAM...
#
# ARQUITECTURA, when set, is the Debian architecture the package must be
# for (a cross build's); by default the host's.
# LINTIAN_SOBRE, when set, is what lintian checks instead of the package
# alone: the .changes of the build, with the source package.
set -uo pipefail
paquete=$1
shift
if ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "skipped: dpkg-deb not found (not a Debian system)"
  exit 77
fi
salida=$(mktemp -d)
trap 'rm -rf "$salida"' EXIT
fallos=0
[ -f "$paquete" ] || { echo "FAIL: no package $paquete"; exit 1; }
echo "package: $(basename "$paquete")"

contenido=$(dpkg-deb -c "$paquete" | awk '{print $NF}')
for programa in "$@"; do
  for archivo in "./usr/bin/$programa" "./usr/share/man/man1/$programa.1.gz" \
    "./usr/share/man/es/man1/$programa.1.gz" "./usr/share/doc/subestaciones/ejemplos/$programa/"; do
    grep -qxF -- "$archivo" <<<"$contenido" || { echo "FAIL: $archivo not in the package"; fallos=$((fallos + 1)); }
  done
done
for archivo in README.md copyright changelog.gz registro.schema.json; do
  grep -qxF -- "./usr/share/doc/subestaciones/$archivo" <<<"$contenido" ||
    { echo "FAIL: $archivo not in the package"; fallos=$((fallos + 1)); }
done

[ "$(dpkg-deb -f "$paquete" Package)" = subestaciones ] || { echo "FAIL: package name"; fallos=$((fallos + 1)); }
[ "$(dpkg-deb -f "$paquete" Architecture)" = "${ARQUITECTURA:-$(dpkg --print-architecture)}" ] ||
  { echo "FAIL: architecture"; fallos=$((fallos + 1)); }
# The programs are linked fully static: the package depends on nothing, and no
# program asks for a shared library or for the dynamic loader. They are
# position-independent where the C library has a static PIE's start-up
# files, as on every x86 and 64-bit ARM system.
dependencias=$(dpkg-deb -f "$paquete" Depends)
[ -z "$dependencias" ] || { echo "FAIL: depends on '$dependencias'"; fallos=$((fallos + 1)); }
dpkg-deb -x "$paquete" "$salida/raiz"
for programa in "$@"; do
  binario="$salida/raiz/usr/bin/$programa"
  # readelf reads the ELF files of every architecture, a cross build's too.
  for biblioteca in $(readelf -d "$binario" | awk '$2 == "(NEEDED)" { print $NF }' | tr -d '[]'); do
    echo "FAIL: $programa needs the shared library $biblioteca"
    fallos=$((fallos + 1))
  done
  if readelf -l "$binario" | grep -q 'INTERP'; then
    echo "FAIL: $programa asks for a dynamic loader"
    fallos=$((fallos + 1))
  fi
  case ${ARQUITECTURA:-$(dpkg --print-architecture)} in
    amd64 | arm64 | i386)
      if ! readelf -h "$binario" | grep -q 'Type: *DYN'; then
        echo "FAIL: $programa is not position-independent"
        fallos=$((fallos + 1))
      fi
      ;;
  esac
done
# The newest entry of the history is this version.
version=$(dpkg-deb -f "$paquete" Version)
historia=$(gzip -dc "$salida/raiz/usr/share/doc/subestaciones/changelog.gz" | head -1)
[[ $historia == "subestaciones ($version) "* ]] ||
  { echo "FAIL: the changelog starts with '$historia', not version $version"; fallos=$((fallos + 1)); }

# lintian, where installed, must find no error and no warning. Everything it
# says is shown, the informational and overridden tags too. Whether it
# passes is read from its tags: with overrides shown, lintian's own status
# counts the overridden ones as well.
if command -v lintian >/dev/null 2>&1; then
  # Its temporary files in a folder of the check's own, which goes with it:
  # lintian leaves some behind.
  mkdir -p "$salida/lintian-tmp"
  TMPDIR=$salida/lintian-tmp lintian --display-info --display-experimental --pedantic \
    --show-overrides "${LINTIAN_SOBRE:-$paquete}" >"$salida/lintian.log" 2>&1
  rm -rf "$salida/lintian-tmp"
  grep -v '^N:' "$salida/lintian.log"
  if grep -qE '^[EW]: ' "$salida/lintian.log"; then
    echo "FAIL: lintian reports errors or warnings"
    fallos=$((fallos + 1))
  fi
else
  echo "note: lintian not found, the package was not checked by it"
fi

[ "$fallos" = 0 ] && echo "ok: $(echo "$contenido" | wc -l) entries"
[ "$fallos" = 0 ]
