#!/usr/bin/env bash
# Hostile and truncated input against one built program: every run must end
# with status 0 or 1 within a few seconds and in bounded memory, writing only
# the dialogue and the defined messages.
#
#   limites.sh PROGRAM EXAMPLES_DIR REAL_PREFIX INT_PREFIX EXIT_ANSWER
#
# REAL_PREFIX: answers that lead to a real-number prompt; INT_PREFIX: answers
# that lead to a whole-number prompt; EXIT_ANSWER: what ends the program there.
# Set LIMITES_SIN_MEMORIA=1 to skip the memory bound (sanitizer builds
# reserve far more address space than they use). EMULADOR, when set, is the
# command (its words joined by "|") that runs a cross build's program.
set -uo pipefail

programa=$1 ejemplos=$2 real=$3 entero=$4 salir=$5
IFS='|' read -r -a emulador <<<"${EMULADOR:-}"
trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT
fallos=0 corridas=0

aviso=$'Valor no válido: escriba un número.\n'
# The name the program gives itself in its messages.
nombre_programa=$(basename "$programa")
nombre_programa=${nombre_programa%.*}

# corre NAME: runs the program on $trabajo/NAME.in; leaves .out, .err, status.
corre() {
  local nombre=$1
  corridas=$((corridas + 1))
  (
    [ "${LIMITES_SIN_MEMORIA:-0}" = 1 ] || ulimit -v 65536
    exec timeout 10 "${emulador[@]}" "$programa" <"$trabajo/$nombre.in" >"$trabajo/$nombre.out" 2>"$trabajo/$nombre.err"
  )
  estado=$?
}

falla() {
  echo "FAIL $1: $2"
  fallos=$((fallos + 1))
}

# espera NAME STATUS EXPECTED_ERR
espera() {
  local nombre=$1 esperado=$2 errores=$3
  corre "$nombre"
  [ "$estado" = "$esperado" ] ||
    falla "$nombre" "status $estado, expected $esperado ($(wc -c <"$trabajo/$nombre.out") bytes out)"
  [ "$(cat "$trabajo/$nombre.err"; echo x)" = "${errores}x" ] ||
    falla "$nombre" "error stream: $(head -c 300 "$trabajo/$nombre.err")"
}

digitos() { head -c "$1" /dev/zero | tr '\0' "$2"; }

# A line of a million digits: beyond single precision at a real prompt, out
# of range at a whole-number prompt.
{ printf '%b' "$real"; digitos 1000000 7; printf '\n'; } >"$trabajo/millon_real.in"
espera millon_real 1 $'Floating point error: Overflow.\n'

{ printf '%b' "$entero"; digitos 1000000 9; printf '\n%b' "$salir"; } >"$trabajo/millon_entero.in"
espera millon_entero 0 "$aviso"

# A million zeros after the point: a value too small to keep, no fault; then
# the input ends at the next prompt.
{ printf '%b' "$real"; printf '0.'; digitos 1000000 0; printf '1\n'; } >"$trabajo/millon_ceros.in"
espera millon_ceros 0 ""

# NUL and other control bytes, then a valid answer.
{ printf '%b' "$entero"; printf '\0\001\033[A\177\377\200 \t\0\n%b' "$salir"; } >"$trabajo/control.in"
espera control 0 "$aviso"

# Nothing at all, and only white space.
: >"$trabajo/vacia.in"
espera vacia 0 ""
printf ' \r\n\t\v\f\n' >"$trabajo/blancos.in"
espera blancos 0 ""

for entrada in "$ejemplos"/*.entrada; do
  base=${entrada%.entrada}
  nombre=$(basename "$base")
  esperado=$base.salida

  # CR LF line ends answer exactly as LF does.
  sed 's/$/\r/' "$entrada" >"$trabajo/$nombre.crlf.in"
  espera "$nombre.crlf" 0 ""
  cmp -s "$trabajo/$nombre.crlf.out" "$esperado" || falla "$nombre.crlf" "output differs from $esperado"

  # As Windows editors save it: Notepad's UTF-8 with a byte-order mark, and
  # PowerShell 5.1's UTF-16LE with one, both with CR LF.
  { printf '\357\273\277'; cat "$trabajo/$nombre.crlf.in"; } >"$trabajo/$nombre.bom.in"
  espera "$nombre.bom" 0 ""
  cmp -s "$trabajo/$nombre.bom.out" "$esperado" || falla "$nombre.bom" "output differs from $esperado"
  { printf '\377\376'; iconv -f UTF-8 -t UTF-16LE "$trabajo/$nombre.crlf.in"; } >"$trabajo/$nombre.utf16.in"
  espera "$nombre.utf16" 0 ""
  cmp -s "$trabajo/$nombre.utf16.out" "$esperado" || falla "$nombre.utf16" "output differs from $esperado"

  # The input ends after each answer in turn: status 0, and what was written
  # is the beginning of the whole transcript.
  mapfile -t respuestas < <(tr -s ' \t\r\n' '\n' <"$entrada")
  for ((k = 0; k < ${#respuestas[@]}; k++)); do
    corto="$nombre.fin$k"
    printf '%s\n' "${respuestas[@]:0:k}" | head -c -1 >"$trabajo/$corto.in"
    [ "$k" -gt 0 ] && printf '\n' >>"$trabajo/$corto.in"
    espera "$corto" 0 ""
    tamano=$(stat -c %s "$trabajo/$corto.out")
    cmp -s -n "$tamano" "$trabajo/$corto.out" "$esperado" || falla "$corto" "output is not a prefix of $esperado"
  done

  # A full disk: the failed write is reported, status 1.
  corridas=$((corridas + 1))
  timeout 10 "${emulador[@]}" "$programa" <"$entrada" >/dev/full 2>"$trabajo/$nombre.full.err"
  estado=$?
  [ "$estado" = 1 ] || falla "$nombre.full" "status $estado, expected 1"
  [ "$(cat "$trabajo/$nombre.full.err")" = "$nombre_programa: error de escritura en la salida estándar: no queda espacio en el dispositivo" ] ||
    falla "$nombre.full" "error stream: $(head -c 300 "$trabajo/$nombre.full.err")"
done

echo "$corridas runs, $fallos failures"
[ "$fallos" = 0 ]
