#!/usr/bin/env bash
# Builds and runs every test, one CMake preset after another:
#   release: unit and transcript tests, the programs under failing streams
#     and without heap memory, hostile input, the terminal under tmux,
#     installation, the manual pages, static analysis and the bound on
#     write calls; then the Debian source and binary package, built and
#     tested by dpkg-buildpackage, checked by lintian and, installed, by
#     autopkgtest (tests/instalacion/debian.sh, into build-debian/);
#   sanitizadores: the same tests under AddressSanitizer and UBSan;
#   portatil: the programs without the compiler's 128-bit integers, as the
#     32-bit targets build them, on every transcript;
#   arm64, armel, armhf, i386, mips64el, ppc64el, s390x (every Debian
#     architecture but the host's): the cross build, its unit, digest,
#     transcript and command-line tests under qemu (the hostile input and
#     the failing streams on armel and s390x alone), and its Debian
#     package, cross-built by dpkg-buildpackage;
#   windows: the Windows build (MinGW-w64), its unit, transcript, argument
#     and hostile-input tests, its streams and its console under Wine, and
#     its zip;
#   web: the WebAssembly build, its transcripts under node and the page in
#     headless Chromium (needs npm ci in web/ first);
#   fuzz: each libFuzzer target for FUZZ_SEGUNDOS seconds (default 60, 30
#     when CI=true).
#
#   ./pruebas.sh          every stage
#   ./pruebas.sh rapido   the release stage alone, the everyday check
set -euo pipefail
cd "$(dirname "$0")"

uso() {
  cat >&2 <<'EOF'
uso: ./pruebas.sh [rapido]
  sin argumento  todas las etapas: la versión normal, los paquetes Debian,
                 los sanitizadores, la versión portátil, las otras
                 arquitecturas, Windows, la página web y el fuzzing
  rapido         solo la versión normal y sus pruebas (preset release)
EOF
}
case $#:${1-} in
  0: | 1:rapido) ;;
  *)
    echo "pruebas.sh: argumento no válido: $*" >&2
    uso
    exit 2
    ;;
esac

if [ "${CI:-}" = true ]; then
  segundos=${FUZZ_SEGUNDOS:-30}
else
  segundos=${FUZZ_SEGUNDOS:-60}
fi

# etapa PRESET [CONFIGURE ARGUMENTS...]: configures, builds and tests one preset.
etapa() {
  local preset=$1 inicio=$SECONDS
  shift
  echo "=== $preset"
  cmake --preset "$preset" "$@"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
  echo "=== $preset: $((SECONDS - inicio)) s"
}

# paquete ARCH: the Debian package for ARCH, into build-debian/ARCH.
paquete() {
  local inicio=$SECONDS
  echo "=== debian $1"
  bash tests/instalacion/debian.sh "$1" "build-debian/$1"
  echo "=== debian $1: $((SECONDS - inicio)) s"
}

etapa release
[ "${1-}" = rapido ] && exit 0
nativa=$(dpkg --print-architecture 2>/dev/null || echo amd64)
paquete "$nativa"
etapa sanitizadores
etapa portatil
for arquitectura in amd64 arm64 armel armhf i386 mips64el ppc64el s390x; do
  # The host's architecture is the release build.
  [ "$arquitectura" = "$nativa" ] && continue
  etapa "$arquitectura"
  paquete "$arquitectura"
done
etapa windows
etapa web
etapa fuzz -DSUBESTACIONES_FUZZ_SEGUNDOS="$segundos"
