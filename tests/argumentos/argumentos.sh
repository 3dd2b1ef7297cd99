#!/usr/bin/env bash
# The command line of one program, case by case from the table below: exit
# status, standard output and error stream of each. Every case runs with a
# worked example as standard input, so a case that wrongly starts the
# dialogue shows it in its output instead of waiting.
#
#   argumentos.sh PROGRAM BINARY EXAMPLE VERSION RECORD REPORT
#
# EXAMPLE is the prefix of an .entrada/.salida pair of worked examples,
# RECORD the records that --json=- writes for it, REPORT the report that
# --memoria=- writes.
# EMULADOR, when set, is the command (its words joined by "|") that runs a
# cross build's program.
set -uo pipefail
programa=$1 binario=$2 ejemplo=$3 version=$4 registro=$5 memoria=$6
IFS='|' read -r -a emulador <<<"${EMULADOR:-}"
corre() { "${emulador[@]}" "$binario" "$@"; }
trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT
fallos=0

# Standard output: ayuda (the usage text), version, dialogo (the example's
# transcript, as with no arguments), registro (its records alone), memoria
# (its report alone), - (nothing at all).
# Error stream: - (nothing), or KIND:ARGUMENT for the refusal of ARGUMENT,
# KIND being reconocida (unknown option), valor (a value given to an option,
# named by its full name), sinvalor (an option given none) or operando; or
# dos: for the record and the report both on standard output.
casos=(
  # arguments           status  output   errors
  "--help               0       ayuda    -"
  "--version            0       version  -"
  "--h                  0       ayuda    -"
  "--vers               0       version  -"
  "--eco --version      0       version  -"
  "--des --eco --vers   0       version  -"
  "--help --version     0       ayuda    -"
  "--version --help     0       version  -"
  "--help --bogus       0       ayuda    -"
  "--bogus --help       2       -        reconocida:--bogus"
  "--bogus              2       -        reconocida:--bogus"
  "--helpx              2       -        reconocida:--helpx"
  "---help              2       -        reconocida:---help"
  "-h                   2       -        reconocida:-h"
  "-e                   2       -        reconocida:-e"
  "--=x                 2       -        reconocida:--=x"
  "--help=x             2       -        valor:--help"
  "--ver=2              2       -        valor:--version"
  "--eco=               2       -        valor:--eco"
  "--d=1                2       -        valor:--desarrollo"
  "respuestas.txt       2       -        operando:respuestas.txt"
  "-                    2       -        operando:-"
  "uno dos              2       -        operando:uno"
  "uno --help           0       ayuda    -"
  "uno --bogus          2       -        reconocida:--bogus"
  "--                   0       dialogo  -"
  "-- --help            2       -        operando:--help"
  "-- --                2       -        operando:--"
  "--eco -- uno         2       -        operando:uno"
  "--json=-             0       registro -"
  "--j=-                0       registro -"
  "--json -             0       registro -"
  "--json=- --eco --des 0       registro -"
  "--json               2       -        sinvalor:--json"
  "--json=              2       -        sinvalor:--json"
  "--eco --js=          2       -        sinvalor:--json"
  "--json=- --help      0       ayuda    -"
  "--memoria=-          0       memoria  -"
  "--mem=-              0       memoria  -"
  "--memoria -          0       memoria  -"
  "--memoria=- --eco --des 0    memoria  -"
  "--tit=Norte          0       dialogo  -"
  "--memoria            2       -        sinvalor:--memoria"
  "--titulo=            2       -        sinvalor:--titulo"
  "--memoria=- --json=- 2       -        dos:"
  "--j - --m -          2       -        dos:"
  "--memoria=- --help   0       ayuda    -"
)

falla() {
  echo "FAIL: $programa $*"
  fallos=$((fallos + 1))
}

corre --help <"$ejemplo.entrada" >"$trabajo/ayuda" 2>/dev/null
printf '%s (subestaciones) %s\nLicencia MIT. Copyright (c) 2026 los autores de subestaciones.\n' \
  "$programa" "$version" >"$trabajo/version"
cp "$ejemplo.salida" "$trabajo/dialogo"
cp "$registro" "$trabajo/registro"
cp "$memoria" "$trabajo/memoria"
: >"$trabajo/-"

# The usage text says how to call the program, names every option, every
# exit status and the manual, and fits an 80-column terminal.
ayuda=$trabajo/ayuda
[ "$(head -1 "$ayuda")" = "Uso: $programa [OPCIÓN]..." ] || falla "--help: first line is '$(head -1 "$ayuda")'"
for linea in "      --desarrollo " "      --eco " "      --help " "      --json=ARCHIVO" \
  "      --memoria=ARCHIVO" "      --titulo=TEXTO" "      --version " \
  "  0  " "  1  " "  2  " "  $programa < " "  $programa --eco < " "  $programa --json=- < " \
  "  $programa --memoria=memoria.html < " \
  "Manual completo: man $programa"; do
  grep -qF -- "$linea" "$ayuda" || falla "--help: no line with '$linea'"
done
[ "$(tail -c 1 "$ayuda" | od -An -c | tr -d ' ')" = '\n' ] || falla "--help: does not end with a line break"
ancho=$(LC_ALL=C.UTF-8 wc -L <"$ayuda")
[ "$ancho" -le 80 ] || falla "--help: a line of $ancho columns"

for caso in "${casos[@]}"; do
  read -r -a campos <<<"$caso"
  n=${#campos[@]}
  errores=${campos[n - 1]} salida=${campos[n - 2]} esperado=${campos[n - 3]}
  argumentos=("${campos[@]:0:n-3}")
  nombre="${argumentos[*]}"

  corre "${argumentos[@]}" <"$ejemplo.entrada" >"$trabajo/salida" 2>"$trabajo/errores"
  estado=$?
  if [ "$errores" = - ]; then
    : >"$trabajo/errores_esperados"
  else
    tipo=${errores%%:*} argumento=${errores#*:}
    case $tipo in
      reconocida) linea="opción no reconocida «$argumento»" ;;
      valor) linea="la opción «$argumento» no admite un valor" ;;
      sinvalor) linea="la opción «$argumento» requiere un argumento" ;;
      operando) linea="sobra el operando «$argumento»: las respuestas se leen de la entrada estándar" ;;
      dos) linea="«--json=-» y «--memoria=-» no pueden ir juntas: las dos escriben en la salida estándar" ;;
    esac
    printf '%s: %s\nPruebe «%s --help» para más información.\n' "$programa" "$linea" "$programa" \
      >"$trabajo/errores_esperados"
  fi

  bien=1
  [ "$estado" = "$esperado" ] || { falla "$nombre: status $estado, expected $esperado"; bien=0; }
  cmp -s "$trabajo/salida" "$trabajo/$salida" || {
    falla "$nombre: standard output is not '$salida'"
    diff -u "$trabajo/$salida" "$trabajo/salida" | head -20
    bien=0
  }
  cmp -s "$trabajo/errores" "$trabajo/errores_esperados" || {
    falla "$nombre: error stream"
    diff -u "$trabajo/errores_esperados" "$trabajo/errores"
    bien=0
  }
  [ "$bien" = 1 ] && echo "ok: $programa $nombre"
done

# The records' file: written beside the dialogue; a file that cannot be
# written is refused before the first question, naming it (status 2), and
# nothing is created.
if corre --json="$trabajo/r.jsonl" <"$ejemplo.entrada" >"$trabajo/salida" 2>"$trabajo/errores" &&
  cmp -s "$trabajo/salida" "$trabajo/dialogo" && cmp -s "$trabajo/r.jsonl" "$registro" &&
  [ ! -s "$trabajo/errores" ]; then
  echo "ok: $programa --json=FILE"
else
  falla "--json=FILE: not the dialogue on standard output and the records in the file"
fi
mkdir "$trabajo/carpeta"
no_se_puede() {  # PATH REASON
  corre --eco --json="$1" <"$ejemplo.entrada" >"$trabajo/salida" 2>"$trabajo/errores"
  local estado=$?
  local esperada="$programa: no se puede escribir «$1»: $2"
  if [ "$estado" = 2 ] && [ ! -s "$trabajo/salida" ] &&
    [ "$(cat "$trabajo/errores")" = "$esperada" ] && [ -z "$(ls -A "$trabajo/carpeta")" ]; then
    echo "ok: $programa --json=$1"
  else
    falla "--json=$1: status $estado, error stream '$(cat "$trabajo/errores")', in the folder: $(ls -A "$trabajo/carpeta")"
  fi
}
no_se_puede "$trabajo/carpeta/no/r.jsonl" "no existe el archivo o el directorio"
no_se_puede "$trabajo/carpeta" "es un directorio"
# Root writes where anyone else is refused.
if [ "$(id -u)" != 0 ]; then
  chmod a-w "$trabajo/carpeta"
  no_se_puede "$trabajo/carpeta/r.jsonl" "acceso denegado"
  chmod u+w "$trabajo/carpeta"
fi
# A file that refuses the records ends the session as a failed write does.
if [ -z "${EMULADOR:-}" ] && [ -w /dev/full ]; then
  corre --json=/dev/full <"$ejemplo.entrada" >/dev/null 2>"$trabajo/errores"
  estado=$?
  if [ "$estado" = 1 ] && [ "$(cat "$trabajo/errores")" = "$programa: error de escritura en «/dev/full»: no queda espacio en el dispositivo" ]; then
    echo "ok: $programa --json=/dev/full"
  else
    falla "--json=/dev/full: status $estado, error stream '$(cat "$trabajo/errores")'"
  fi
fi

# The report's file: written beside the dialogue under another name and
# renamed at the end, so that nothing else is left in the folder; a file
# that cannot be written is refused as the records' is, and neither file
# is created then.
rm -rf "$trabajo/carpeta"
mkdir "$trabajo/carpeta"
if corre --memoria="$trabajo/carpeta/m.html" --json="$trabajo/carpeta/r.jsonl" <"$ejemplo.entrada" \
  >"$trabajo/salida" 2>"$trabajo/errores" && cmp -s "$trabajo/salida" "$trabajo/dialogo" &&
  cmp -s "$trabajo/carpeta/m.html" "$memoria" && cmp -s "$trabajo/carpeta/r.jsonl" "$registro" &&
  [ ! -s "$trabajo/errores" ] && [ "$(ls -A "$trabajo/carpeta")" = "$(printf 'm.html\nr.jsonl')" ]; then
  echo "ok: $programa --memoria=FILE --json=FILE"
else
  falla "--memoria=FILE: not the dialogue on standard output and the report in the file, alone: $(ls -A "$trabajo/carpeta")"
fi
rm -f "$trabajo/carpeta/"*
corre --memoria="$trabajo/carpeta/m.html" --titulo='Sub <Norte> & "Sur"' <"$ejemplo.entrada" >/dev/null 2>&1
if grep -qF '<h1>Sub &lt;Norte&gt; &amp; &quot;Sur&quot;</h1>' "$trabajo/carpeta/m.html"; then
  echo "ok: $programa --titulo"
else
  falla "--titulo: the title not escaped at the head of the report"
fi
rm -f "$trabajo/carpeta/"*
memoria_no_se_puede() {  # PATH REASON
  corre --eco --json="$trabajo/carpeta/r.jsonl" --memoria="$1" <"$ejemplo.entrada" >"$trabajo/salida" 2>"$trabajo/errores"
  local estado=$?
  local esperada="$programa: no se puede escribir «$1»: $2"
  if [ "$estado" = 2 ] && [ ! -s "$trabajo/salida" ] &&
    [ "$(cat "$trabajo/errores")" = "$esperada" ] && [ -z "$(ls -A "$trabajo/carpeta")" ]; then
    echo "ok: $programa --memoria=$1"
  else
    falla "--memoria=$1: status $estado, error stream '$(cat "$trabajo/errores")', in the folder: $(ls -A "$trabajo/carpeta")"
  fi
}
memoria_no_se_puede "$trabajo/carpeta/no/m.html" "no existe el archivo o el directorio"
memoria_no_se_puede "$trabajo" "es un directorio"
# A session that ends in a fault still puts its report in place, whole,
# the fault its last calculation's end. (A division by zero in every
# program's first calculation.)
case $programa in
  barraje) falla_aritmetica='1 1 10 0 5' ;;
  aterrizaje) falla_aritmetica='1 100 0' ;;
  aislamiento) falla_aritmetica='900 0 1 2300' ;;
esac
printf '%s\n' "$falla_aritmetica" | corre --memoria="$trabajo/carpeta/m.html" >/dev/null 2>"$trabajo/errores"
estado=$?
if [ "$estado" = 1 ] && [ "$(ls -A "$trabajo/carpeta")" = m.html ] &&
  [ "$(tail -n 1 "$trabajo/carpeta/m.html")" = "</html>" ] &&
  grep -qF '<p class="falla"><strong>El cálculo terminó en una falla:</strong> Floating point error: Divide by 0.</p>' "$trabajo/carpeta/m.html"; then
  echo "ok: $programa --memoria=FILE, a fault"
else
  falla "--memoria=FILE, a fault: status $estado, in the folder: $(ls -A "$trabajo/carpeta")"
fi
rm -f "$trabajo/carpeta/"*
# The records' file refused after the report's was opened: the report's
# goes again.
corre --memoria="$trabajo/carpeta/m.html" --json="$trabajo/carpeta/no/r.jsonl" <"$ejemplo.entrada" \
  >"$trabajo/salida" 2>"$trabajo/errores"
estado=$?
if [ "$estado" = 2 ] && [ -z "$(ls -A "$trabajo/carpeta")" ] &&
  [ "$(cat "$trabajo/errores")" = "$programa: no se puede escribir «$trabajo/carpeta/no/r.jsonl»: no existe el archivo o el directorio" ]; then
  echo "ok: $programa --memoria=FILE --json=UNWRITABLE"
else
  falla "--memoria=FILE --json=UNWRITABLE: status $estado, error stream '$(cat "$trabajo/errores")', in the folder: $(ls -A "$trabajo/carpeta")"
fi
if [ "$(id -u)" != 0 ]; then
  chmod a-w "$trabajo/carpeta"
  memoria_no_se_puede "$trabajo/carpeta/m.html" "acceso denegado"
  chmod u+w "$trabajo/carpeta"
fi
if [ -z "${EMULADOR:-}" ]; then
  # A device is written to as it is, and a write it refuses fails the
  # session.
  if [ -w /dev/full ]; then
    corre --memoria=/dev/full <"$ejemplo.entrada" >/dev/null 2>"$trabajo/errores"
    estado=$?
    if [ "$estado" = 1 ] && [ -c /dev/full ] &&
      [ "$(cat "$trabajo/errores")" = "$programa: error de escritura en «/dev/full»: no queda espacio en el dispositivo" ]; then
      echo "ok: $programa --memoria=/dev/full"
    else
      falla "--memoria=/dev/full: status $estado, error stream '$(cat "$trabajo/errores")'"
    fi
  fi
  # A file whose write fails half way is not put in place: what was there
  # stays, and the file written beside it goes.
  echo anterior >"$trabajo/carpeta/m.html"
  (
    trap '' XFSZ
    ulimit -f 2
    corre --memoria="$trabajo/carpeta/m.html" <"$ejemplo.entrada" >/dev/null 2>"$trabajo/errores"
  )
  estado=$?
  if [ "$estado" = 1 ] && [ "$(cat "$trabajo/carpeta/m.html")" = anterior ] &&
    [ "$(ls -A "$trabajo/carpeta")" = m.html ] &&
    [ "$(cat "$trabajo/errores")" = "$programa: error de escritura en «$trabajo/carpeta/m.html»: archivo demasiado grande" ]; then
    echo "ok: $programa --memoria=FILE, a write refused half way"
  else
    falla "--memoria=FILE, a write refused half way: status $estado, error stream '$(cat "$trabajo/errores")', in the folder: $(ls -A "$trabajo/carpeta")"
  fi
fi

# A text that standard output refuses is an error of its own (status 1).
for opcion in --help --version; do
  corre "$opcion" >/dev/full 2>"$trabajo/errores" </dev/null
  estado=$?
  if [ "$estado" = 1 ] && [ "$(cat "$trabajo/errores")" = "$programa: error de escritura en la salida estándar: no queda espacio en el dispositivo" ]; then
    echo "ok: $programa $opcion >/dev/full"
  else
    falla "$opcion >/dev/full: status $estado, error stream '$(cat "$trabajo/errores")'"
  fi
done

# On a terminal the options print without clearing the screen first. The
# dialogue on the same terminal does clear it, which shows that the check
# can see the clearing codes at all.
if command -v script >/dev/null 2>&1; then
  en_terminal() {
    TERM=xterm script -qec "$1" /dev/null </dev/null >"$trabajo/terminal" 2>&1
    grep -q $'\e\\[2J' "$trabajo/terminal"
  }
  orden=$(printf '%q ' "${emulador[@]}" "$binario")
  if en_terminal "$orden <'$ejemplo.entrada'"; then
    for argumentos in --help --version --bogus uno; do
      if en_terminal "$orden $argumentos <'$ejemplo.entrada'"; then
        falla "$argumentos on a terminal: the screen was cleared"
      else
        echo "ok: $programa $argumentos on a terminal"
      fi
    done
  else
    falla "the dialogue on a terminal wrote no clearing codes; cannot check the options there"
  fi
else
  echo "note: script not found (util-linux), the options were not tried on a terminal"
fi

[ "$fallos" = 0 ]
