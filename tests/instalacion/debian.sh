#!/usr/bin/env bash
# Builds the Debian package the Debian way, from a copy of the source tree
# (dpkg-buildpackage writes beside the tree and the source package takes
# every file in it), and checks it.
#
#   debian.sh ARCH OUTPUT_DIR
#
# For the host's architecture: the source and the binary package, with the
# tests in the build; lintian on the .changes, autopkgtest on the result
# (with the null runner, which installs the package on this machine: meant
# for a disposable one; AUTOPKGTEST=0 leaves it out; a package that was not
# installed before is removed again afterwards). For another
# architecture: the binary package alone, cross-built without the tests
# (they ran under qemu in that architecture's preset), and its programs run
# under qemu on the worked examples. OUTPUT_DIR keeps the package files and
# the logs.
set -euo pipefail
arq=$1 destino=$2
raiz=$(cd "$(dirname "$0")/../.." && pwd)
version=$(dpkg-parsechangelog -l "$raiz/debian/changelog" -S Version)
nativa=$(dpkg --print-architecture)

rm -rf "$destino"
mkdir -p "$destino"
destino=$(cd "$destino" && pwd)
trabajo=$(mktemp -d)
# Set when autopkgtest is about to install the package on a machine that
# did not have it: it is removed again at the end, whatever the outcome.
quitar_paquete=
# dpkg's state of the package: installed, unpacked, not-installed..., or
# nothing for a package it never knew.
estado_paquete() { dpkg-query -W -f='${db:Status-Status}' subestaciones 2>/dev/null; }
termina() {
  rm -rf "$trabajo"
  [ -n "$quitar_paquete" ] || return 0
  case $(estado_paquete) in
    '' | not-installed | config-files) return 0 ;;
  esac
  local como_root=()
  [ "$(id -u)" = 0 ] || como_root=(sudo)
  echo "removing the package subestaciones, which autopkgtest installed"
  "${como_root[@]}" dpkg --remove subestaciones >/dev/null ||
    { echo "FAIL: could not remove the package subestaciones"; exit 1; }
}
trap termina EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
arbol=$trabajo/subestaciones-$version
mkdir "$arbol"
# What the repository holds, with the changes not yet committed; no build
# directory, nothing ignored.
if git -C "$raiz" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$raiz" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf -) | tar -xf - -C "$arbol"
else
  tar -C "$raiz" --exclude='./build*' --exclude=node_modules -cf - . | tar -xf - -C "$arbol"
fi

inicio=$SECONDS
if [ "$arq" = "$nativa" ]; then
  (cd "$arbol" && dpkg-buildpackage -us -uc) >"$destino/construccion.log" 2>&1 ||
    { tail -n 80 "$destino/construccion.log"; exit 1; }
  cambios=$trabajo/subestaciones_${version}_$arq.changes
else
  (cd "$arbol" && dpkg-buildpackage -a "$arq" -Pcross,nocheck -us -uc -b) >"$destino/construccion.log" 2>&1 ||
    { tail -n 80 "$destino/construccion.log"; exit 1; }
  cambios=$trabajo/subestaciones_${version}_$arq.changes
fi
echo "dpkg-buildpackage ($arq): $((SECONDS - inicio)) s"
find "$trabajo" -maxdepth 1 -type f -exec cp {} "$destino/" \;
paquete=$destino/subestaciones_${version}_$arq.deb
echo "$(basename "$paquete"): $(stat -c %s "$paquete") bytes, $(dpkg-deb -f "$paquete" Installed-Size) KiB installed"
dpkg-deb -I "$paquete"

ARQUITECTURA=$arq LINTIAN_SOBRE=$destino/$(basename "$cambios") \
  bash "$raiz/tests/instalacion/paquete.sh" "$paquete" barraje aterrizaje aislamiento

# A cross-built package's own programs, under qemu, on every worked example:
# the package's flags are the distribution's, not the preset's.
if [ "$arq" != "$nativa" ]; then
  cpu=$(dpkg-architecture -a "$arq" -qDEB_HOST_GNU_CPU 2>/dev/null)
  case $cpu in
    i?86) cpu=i386 ;;
    powerpc64le) cpu=ppc64le ;;
  esac
  if command -v "qemu-$cpu" >/dev/null 2>&1; then
    dpkg-deb -x "$paquete" "$trabajo/raiz"
    fallos=0 corridas=0
    for entrada in "$raiz"/ejemplos/*/*.entrada; do
      programa=$(basename "$(dirname "$entrada")")
      corridas=$((corridas + 1))
      "qemu-$cpu" "$trabajo/raiz/usr/bin/$programa" <"$entrada" | cmp -s - "${entrada%.entrada}.salida" ||
        { echo "FAIL: the packaged $programa on $(basename "$entrada")"; fallos=$((fallos + 1)); }
    done
    echo "the packaged programs under qemu-$cpu: $corridas examples, $fallos failed"
    [ "$fallos" = 0 ] || exit 1
  else
    echo "note: qemu-$cpu not found, the packaged programs did not run"
  fi
fi

if [ "$arq" = "$nativa" ] && [ "${AUTOPKGTEST:-1}" = 1 ]; then
  if command -v autopkgtest >/dev/null 2>&1; then
    [ "$(estado_paquete)" = installed ] || quitar_paquete=1
    # autopkgtest's Python would leave its compiled modules beside its own,
    # in /usr/share/autopkgtest, where no package owns them.
    PYTHONDONTWRITEBYTECODE=1 autopkgtest "$destino/$(basename "$cambios")" -- null 2>&1 |
      tee "$destino/autopkgtest.log" | tail -n 20
    [ "${PIPESTATUS[0]}" = 0 ] || { echo "FAIL: autopkgtest"; exit 1; }
  else
    echo "note: autopkgtest not found, the installed package's tests did not run"
  fi
fi
