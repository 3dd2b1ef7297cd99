#!/usr/bin/env bash
# Builds and runs every test, one stage after another, and ends with a table
# of how each went. The stages, in the order they run:
#   release: unit and transcript tests, the programs under failing streams
#     and without heap memory, hostile input, the terminal under tmux,
#     installation, the manual pages, static analysis and the bound on
#     write calls;
#   debian-<host>: the Debian source and binary package, built and tested by
#     dpkg-buildpackage, checked by lintian and, installed, by autopkgtest
#     (tests/instalacion/debian.sh, into build-debian/);
#   sanitizadores: the same tests under AddressSanitizer and UBSan;
#   portatil: the programs without the compiler's 128-bit integers, as the
#     32-bit targets build them, on every transcript;
#   <arch> and debian-<arch>, for every Debian architecture but the host's:
#     the cross build, its unit, digest, transcript and command-line tests
#     under qemu (the hostile input and the failing streams on armel and
#     s390x alone), then its Debian package, cross-built by
#     dpkg-buildpackage;
#   npm: the page test's node modules, from the npm registry (npm ci in
#     web/, through .ci/modulos_web.sh);
#   web: the WebAssembly build, its transcripts under node and the page in
#     three browser engines (needs npm's modules), in the background while
#     the Windows stage runs;
#   windows: the Windows build (MinGW-w64), its unit, transcript, argument
#     and hostile-input tests, its streams and its console under Wine, and
#     its zip; Wine's server is stopped at the end;
#   fuzz: each libFuzzer target for FUZZ_SEGUNDOS seconds (default 60, 30
#     when CI=true).
# A stage that fails does not stop the others; a stage that needs what a
# failed one made is not run. The status is 1 if any stage failed.
#
#   ./pruebas.sh                 every stage
#   ./pruebas.sh ETAPA...        those stages alone (rapido: release)
#   ./pruebas.sh -ETAPA...       every stage but those
set -uo pipefail
cd "$(dirname "$0")"

nativa=$(dpkg --print-architecture 2>/dev/null || echo amd64)
etapas=(release "debian-$nativa" sanitizadores portatil)
for arquitectura in amd64 arm64 armel armhf i386 mips64el ppc64el s390x; do
  # The host's architecture is the release build.
  [ "$arquitectura" = "$nativa" ] || etapas+=("$arquitectura" "debian-$arquitectura")
done
etapas+=(npm web windows fuzz)
# What a stage needs from an earlier one in the same run.
declare -A necesita=([web]=npm)
# The page test leaves about half of two cores idle while its browsers
# wait: the web stage runs in the background, its output kept until it
# ends, while the stages after it run, up to the one that waits for it
# (fuzzing runs for a fixed time, and gets the cores to itself).
declare -A al_fondo=([web]=1)
declare -A espera=([fuzz]=web)

uso() {
  cat >&2 <<EOF
uso: ./pruebas.sh [ETAPA...] [-ETAPA...]
  sin argumentos  todas las etapas, en este orden:
                  ${etapas[*]}
  ETAPA...        solo esas etapas (rapido es release, la prueba de todos
                  los días)
  -ETAPA...       todas menos esas; por ejemplo, sin el registro de npm:
                  ./pruebas.sh -npm -web
EOF
}
es_etapa() {
  local e
  for e in "${etapas[@]}"; do [ "$e" = "$1" ] && return 0; done
  return 1
}

declare -A elegida=() fuera=()
for argumento in "$@"; do
  nombre=${argumento#-}
  [ "$nombre" = rapido ] && nombre=release
  if [ -z "$nombre" ] || ! es_etapa "$nombre"; then
    echo "pruebas.sh: argumento no válido: $argumento" >&2
    uso
    exit 2
  fi
  if [ "$argumento" = "-$nombre" ] || [ "$argumento" = -rapido ]; then
    fuera[$nombre]=1
  else
    elegida[$nombre]=1
  fi
done

if [ "${CI:-}" = true ]; then
  segundos=${FUZZ_SEGUNDOS:-30}
else
  segundos=${FUZZ_SEGUNDOS:-60}
fi

preset() {
  local preset=$1
  shift
  cmake --preset "$preset" "$@"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
}

# fontconfig writes the cache of any font folder it finds uncached into the
# first cache folder it may write to: as root that is /var/cache/fontconfig,
# which the run must leave as it was. A configuration of the stage's own
# puts a folder in DIR first and reads the system's after it.
fontconfig_propio() {
  mkdir -p "$1/fontconfig/cache"
  cat >"$1/fontconfig/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir>$PWD/$1/fontconfig/cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
</fontconfig>
EOF
  export FONTCONFIG_FILE=$PWD/$1/fontconfig/fonts.conf
}

# corre ETAPA: the stage's commands; the first that fails ends it.
corre() {
  case $1 in
    debian-*) bash tests/instalacion/debian.sh "${1#debian-}" "build-debian/${1#debian-}" ;;
    windows)
      fontconfig_propio build-windows
      # The server outlives the last test by half a minute, with the
      # prefix's processes: they go with the stage, also when it fails.
      trap 'sh cmake/termina_wine.sh build-windows/wine' EXIT
      preset windows
      ;;
    npm) bash .ci/modulos_web.sh web build-web/registro-npm ;;
    web)
      fontconfig_propio build-web
      # Xvfb makes the folder of X's sockets where none was, and leaves it.
      [ -e /tmp/.X11-unix ] || trap 'rmdir /tmp/.X11-unix 2>/dev/null || true' EXIT
      preset web
      ;;
    fuzz)
      # The fuzz targets alone: the preset's unit tests, built with the
      # fuzzer's instrumentation, would never run here.
      cmake --preset fuzz -DSUBESTACIONES_FUZZ_SEGUNDOS="$segundos"
      cmake --build --preset fuzz --target objetivos_fuzz
      ctest --preset fuzz
      ;;
    *) preset "$1" ;;
  esac
}

duracion() {
  if [ "$1" -lt 60 ]; then
    echo "$1 s"
  else
    echo "$(($1 / 60)) min $(($1 % 60)) s"
  fi
}

declare -A resultado=() tiempo=() inicio_de=() proceso=()
inicio_total=$SECONDS
fallidas=0
tabla() {
  local e
  echo
  echo "=== resumen"
  printf '%-16s %-13s %s\n' etapa tiempo resultado
  for e in "${etapas[@]}"; do
    [ -n "${resultado[$e]-}" ] || continue
    printf '%-16s %-13s %s\n' "$e" "${tiempo[$e]:+$(duracion "${tiempo[$e]}")}" "${resultado[$e]}"
  done
  printf '%-16s %s\n' total "$(duracion $((SECONDS - inicio_total)))"
}
# A stage's status, as the table says it; END, when it ended, if not now.
anota() {
  local etapa=$1 estado=$2 fin=${3:-$SECONDS}
  tiempo[$etapa]=$((fin - ${inicio_de[$etapa]}))
  if [ "$estado" = 0 ]; then
    resultado[$etapa]=pasó
  else
    resultado[$etapa]="falló (estado $estado)"
    fallidas=$((fallidas + 1))
  fi
}
# espera_fondo ETAPA: waits for the stage running in the background, then
# writes what it wrote.
espera_fondo() {
  local etapa=$1 estado=0
  [ -n "${proceso[$etapa]-}" ] || return 0
  wait "${proceso[$etapa]}" || estado=$?
  unset "proceso[$etapa]"
  echo "=== $etapa (corrió al mismo tiempo que las siguientes)"
  cat "$trabajo/$etapa.log"
  anota "$etapa" "$estado" "$(cat "$trabajo/$etapa.fin" 2>/dev/null || echo "$SECONDS")"
  echo "=== $etapa: ${resultado[$etapa]}, $(duracion "${tiempo[$etapa]}")"
}
trabajo=$(mktemp -d)
# Each stage runs in a process group of its own, even the one waited for at
# once: a signal stops the wait at once, and ends every stage's processes.
en_su_grupo() {
  set -m
  (
    (
      set -e
      corre "$1"
    )
    estado=$?
    echo "$SECONDS" >"$trabajo/$1.fin"
    exit "$estado"
  ) </dev/null &
  proceso[$1]=$!
  set +m
}
termina() {
  local e
  for e in "${!proceso[@]}"; do kill -- -"${proceso[$e]}" 2>/dev/null; done
  rm -rf "$trabajo"
}
interrumpe() {
  local e
  for e in "${!proceso[@]}"; do resultado[$e]="no terminó: interrumpida"; done
  tabla
  exit "$1"
}
trap termina EXIT
trap 'interrumpe 130' INT
trap 'interrumpe 143' TERM

for etapa in "${etapas[@]}"; do
  if [ ${#elegida[@]} -gt 0 ] && [ -z "${elegida[$etapa]-}" ]; then continue; fi
  [ -z "${fuera[$etapa]-}" ] || continue
  [ -z "${espera[$etapa]-}" ] || espera_fondo "${espera[$etapa]}"
  previa=${necesita[$etapa]-}
  if [ -n "$previa" ] && [[ ${resultado[$previa]-} == falló* ]]; then
    resultado[$etapa]="no corrió: necesita la etapa $previa, que falló"
    echo "=== $etapa: ${resultado[$etapa]}"
    continue
  fi
  inicio_de[$etapa]=$SECONDS
  if [ -n "${al_fondo[$etapa]-}" ]; then
    echo "=== $etapa: corre al mismo tiempo que las siguientes"
    en_su_grupo "$etapa" >"$trabajo/$etapa.log" 2>&1
    continue
  fi
  echo "=== $etapa"
  en_su_grupo "$etapa"
  estado=0
  wait "${proceso[$etapa]}" || estado=$?
  unset "proceso[$etapa]"
  anota "$etapa" "$estado"
  echo "=== $etapa: ${resultado[$etapa]}, $(duracion "${tiempo[$etapa]}")"
done
for etapa in "${!proceso[@]}"; do espera_fondo "$etapa"; done
tabla
[ "$fallidas" = 0 ]
