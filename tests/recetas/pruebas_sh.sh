#!/usr/bin/env bash
# pruebas.sh, run in a tree of the test's own with fakes of the tools its
# stages start, first on PATH (cmake, ctest, npm, wineserver, dpkg and the
# Debian package's script), each noting its call and failing where the case
# says: arguments it does not know are refused with the usage before
# anything runs; a failing stage does not stop the others, a stage that
# needs a failed one is not run, and the table at the end says how each
# went, with status 1 if any failed.
#
#   pruebas_sh.sh SOURCE_DIR
set -uo pipefail
fuente=$1
trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT
arbol=$trabajo/arbol
mkdir -p "$trabajo/bin" "$arbol/.ci" "$arbol/cmake" "$arbol/tests/instalacion" "$arbol/web"
cp "$fuente/pruebas.sh" "$arbol/"
cp "$fuente/.ci/modulos_web.sh" "$arbol/.ci/"
cp "$fuente/cmake/termina_wine.sh" "$arbol/cmake/"
llamadas=$trabajo/llamadas
# Each fake notes "TOOL ARGUMENTS" and fails when that line matches one of
# FALLA's patterns, separated by "|".
for herramienta in cmake ctest npm wineserver; do
  cat >"$trabajo/bin/$herramienta" <<FIN
#!/bin/sh
llamada="$herramienta \$*"
echo "\$llamada" >>"$llamadas"
IFS='|'
for patron in \$FALLA; do
  case "\$llamada" in \$patron) exit 1 ;; esac
done
exit 0
FIN
done
printf '#!/bin/sh\necho amd64\n' >"$trabajo/bin/dpkg"
chmod +x "$trabajo/bin"/*
printf 'echo "debian.sh $*" >>"%s"\n' "$llamadas" >"$arbol/tests/instalacion/debian.sh"
fallos=0
falla() {
  echo "FAIL: $caso: $*"
  fallos=$((fallos + 1))
}

# Refused before anything runs: each case's arguments, one per line.
for argumentos in xyz $'rapido\nextra' '' --help RAPIDO - --web -xyz; do
  mapfile -t lista <<<"$argumentos"
  caso="pruebas.sh $(printf '%q ' "${lista[@]}")"
  rm -f "$llamadas"
  PATH=$trabajo/bin:$PATH bash "$arbol/pruebas.sh" "${lista[@]}" >"$trabajo/salida" 2>"$trabajo/errores"
  estado=$?
  antes=$fallos
  [ "$estado" = 2 ] || falla "status $estado"
  [ ! -s "$trabajo/salida" ] || falla "standard output: $(head -c 200 "$trabajo/salida")"
  grep -q '^uso: ./pruebas.sh \[ETAPA\.\.\.\] \[-ETAPA\.\.\.\]$' "$trabajo/errores" || falla "no usage on the error stream"
  [ ! -e "$llamadas" ] || falla "something ran: $(cat "$llamadas")"
  [ "$fallos" != "$antes" ] || echo "ok: $caso refused"
done

todas="release debian-amd64 sanitizadores portatil arm64 debian-arm64 armel debian-armel armhf
debian-armhf i386 debian-i386 mips64el debian-mips64el ppc64el debian-ppc64el s390x debian-s390x
npm web windows fuzz"
# Each case: its arguments, the call that fails (a pattern of "TOOL
# ARGUMENTS"), the status, the table's lines as "STAGE RESULT" (the result's
# first word, or "no" for a stage not run), and patterns of calls that must
# ("+") or must not ("-") have been made.
casos=(
  "rapido" "" 0 "release pasó"
  "+cmake --preset release|+ctest --preset release|-*sanitizadores*"

  "release sanitizadores npm web" "cmake --build --preset sanitizadores|npm *" 1
  "release pasó|sanitizadores falló|npm falló|web no"
  "+ctest --preset release|-ctest --preset sanitizadores|+npm ci *|-*--preset web*"

  "" "cmake --preset windows" 1 ""
  "+debian.sh amd64 build-debian/amd64|+debian.sh s390x build-debian/s390x|-cmake --build --preset windows|+wineserver -k|+cmake --preset fuzz -DSUBESTACIONES_FUZZ_SEGUNDOS=30|+cmake --build --preset fuzz --target objetivos_fuzz|+ctest --preset fuzz"

  "-npm -web -rapido" "" 0 ""
  "-npm *|-*--preset web*|-*--preset release*|+ctest --preset portatil"

  "web fuzz" "" 0 "web pasó|fuzz pasó" "-npm *|+ctest --preset web"

  # The web stage runs in the background: its failure is still its own.
  "web windows" "ctest --preset web" 1 "web falló|windows pasó"
  "+ctest --preset windows|+wineserver -k"
)
for ((i = 0; i < ${#casos[@]}; i += 5)); do
  argumentos=${casos[i]} FALLA=${casos[i + 1]} esperado=${casos[i + 2]} filas=${casos[i + 3]}
  IFS='|' read -r -a patrones <<<"${casos[i + 4]}"
  read -r -a lista <<<"$argumentos"
  caso="pruebas.sh $argumentos"
  # Without a list of rows, the whole run's: every stage, the failing
  # call's stage failed and the rest passed.
  if [ -z "$filas" ]; then
    for etapa in $todas; do
      for argumento in "${lista[@]}"; do
        [ "$argumento" = "-$etapa" ] && continue 2
        [ "$argumento" = -rapido ] && [ "$etapa" = release ] && continue 2
      done
      if [[ $FALLA == *" $etapa" ]]; then filas+="$etapa falló|"; else filas+="$etapa pasó|"; fi
    done
    filas=${filas%|}
  fi
  rm -f "$llamadas"
  export FALLA
  (cd "$trabajo" && PATH=$trabajo/bin:$PATH CI=true bash "$arbol/pruebas.sh" "${lista[@]}") \
    >"$trabajo/salida" 2>"$trabajo/errores"
  estado=$?
  antes=$fallos
  [ "$estado" = "$esperado" ] || falla "status $estado, expected $esperado"
  # The table: after its heading, a row per stage that was to run, in order,
  # with its result from the 32nd column, then the total.
  tabla=$(sed -n '/^=== resumen$/,$p' "$trabajo/salida" | sed '1,2d;$d' |
    awk '{ r = substr($0, 32); sub(/[ :(].*/, "", r); print $1, r }' | paste -sd'|')
  [ "$tabla" = "$filas" ] || falla "the table says '$tabla', expected '$filas'"
  tail -n 1 "$trabajo/salida" | grep -q '^total  *[0-9]' || falla "no total at the end"
  if [[ $filas == *"web no"* ]]; then
    grep -q '^web .*no corrió: necesita la etapa npm, que falló$' "$trabajo/salida" ||
      falla "the stage not run does not say why"
  fi
  for patron in "${patrones[@]}"; do
    # shellcheck disable=SC2053 # a pattern, unquoted on purpose
    hecha=no
    while IFS= read -r llamada; do [[ $llamada == ${patron:1} ]] && hecha=si; done <"$llamadas"
    case ${patron:0:1}$hecha in
      +no) falla "no call '${patron:1}'" ;;
      -si) falla "a call '${patron:1}'" ;;
    esac
  done
  [ "$fallos" != "$antes" ] || echo "ok: $caso (status $estado): $(paste -sd' ' <<<"${tabla//|/$'\n'}")"
done
[ "$fallos" = 0 ]
