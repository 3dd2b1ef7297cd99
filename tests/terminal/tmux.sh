#!/usr/bin/env bash
# The programs on a real terminal: tmux runs each one, keys are typed with
# send-keys and the screen is read back with capture-pane.
#
#   tmux.sh BINDIR
#
# Checks that a calculation starts on a cleared screen, that the menu follows
# the results below them, that accented texts show as the characters
# themselves and that typed numbers echo. Exits 77 (skipped) without tmux.
set -uo pipefail

if ! command -v tmux >/dev/null 2>&1; then
  echo "skipped: tmux not found (apt-get install tmux)"
  exit 77
fi

bin=$1
base=$(mktemp -u /tmp/subestaciones-tmux.XXXXXX)
socket=$base
fallos=0
t() { tmux -u -S "$socket" "$@"; }
# One server per program, so that none has to wait for another to go.
termina() {
  for s in "$base".*; do
    [ -S "$s" ] && tmux -S "$s" kill-server >/dev/null 2>&1
    rm -f "$s"
  done
}
trap termina EXIT

pantalla() { t capture-pane -p -t prueba; }

# espera TEXT: waits up to 5 s until the screen shows TEXT.
espera() {
  for _ in $(seq 50); do
    pantalla | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "FAIL: the screen never showed: $1"
  pantalla | sed 's/^/  | /'
  fallos=$((fallos + 1))
  return 1
}

# linea N TEXT: row N (from 1) of the screen is exactly TEXT, trailing spaces aside.
linea() {
  local fila
  fila=$(pantalla | sed -n "${1}p" | sed 's/ *$//')
  if [ "$fila" != "$2" ]; then
    echo "FAIL: row $1 is '$fila', expected '$2'"
    fallos=$((fallos + 1))
  fi
}

# ausente TEXT: the screen does not show TEXT.
ausente() {
  if pantalla | grep -qF -- "$1"; then
    echo "FAIL: the screen still shows: $1"
    fallos=$((fallos + 1))
  fi
}

# despues A B: on the screen, a line with B comes below a line with A.
despues() {
  local a b
  a=$(pantalla | grep -nF -- "$1" | tail -1 | cut -d: -f1)
  b=$(pantalla | grep -nF -- "$2" | tail -1 | cut -d: -f1)
  if [ -z "$a" ] || [ -z "$b" ] || [ "$b" -le "$a" ]; then
    echo "FAIL: '$2' does not follow '$1'"
    fallos=$((fallos + 1))
  fi
}

teclea() {
  t send-keys -t prueba -l -- "$1"
  t send-keys -t prueba Enter
}

# arranca PROGRAM [NAME [VARIABLE=VALUE...]]: starts PROGRAM in a new tmux
# server called NAME (PROGRAM by default), with the given environment.
arranca() {
  local programa=$1
  socket=$base.${2:-$1}
  shift $(($# < 2 ? $# : 2))
  t new-session -d -s prueba -x 100 -y 60 \
    "env LANG=C.UTF-8 LC_ALL=C.UTF-8 $* $bin/$programa; echo \"FIN:\$?\"; sleep 60"
}

# fila_exacta TEXT: some row of the screen is exactly TEXT.
fila_exacta() {
  if ! pantalla | sed 's/ *$//' | grep -qxF -- "$1"; then
    echo "FAIL: no row is exactly '$1'"
    pantalla | sed 's/^/  | /'
    fallos=$((fallos + 1))
  fi
}

if [ -x "$bin/barraje" ]; then
  arranca barraje
  espera "Opción :"
  linea 3 "Elija cualquiera de las opciones :"
  espera "1) Cálculo de la flecha."
  teclea 1
  espera "Material ( 1,2 o 3 ) :"
  linea 1 ""
  linea 2 "CALCULO DE LA FLECHA"
  ausente "Elija cualquiera de las opciones :"
  espera "En las páginas 159 y 160 se explica lo referente al"
  teclea 1
  espera "Peso unitario [kg/m] :"
  teclea 10
  espera "Peso unitario [kg/m] : 10"
  teclea 100
  espera "Momento de inercia [ cm^4 ] : 100"
  teclea 5
  espera "0.683899 [centimetros]"
  espera "EL VALOR DE LA FLECHA MAXIMA ES = 0.269251 [pulgadas]"
  espera "Opción :"
  despues "0.683899 [centimetros]" "Elija cualquiera de las opciones :"
  linea 2 "CALCULO DE LA FLECHA"
  teclea 6
  espera "FIN:0"
fi

if [ -x "$bin/aterrizaje" ]; then
  arranca aterrizaje
  espera "Opción :"
  linea 2 "Elija cualquiera de las opciones :"
  espera "1) Cálculo de los potenciales de toque y de paso."
  teclea 1
  espera "[ohms-metro]:"
  linea 2 "Cálculo de los potenciales de toque y de paso :"
  ausente "Elija cualquiera de las opciones :"
  teclea 3000
  espera "[ohms-metro]: 3000"
  teclea 0.5
  espera "Potencial de toque ( 50 Kg ) = 885.297668 [volts]"
  espera "Opción :"
  despues "4464.672363" "Elija cualquiera de las opciones :"
  teclea 4
  espera "FIN:0"
fi

if [ -x "$bin/aislamiento" ]; then
  arranca aislamiento
  espera "NBI  [ KV ]  ="
  linea 2 "Para obtener el valor de la tensión crítica de flameo (TCF)"
  teclea 900
  espera "NBI  [ KV ]  =  900"
  espera "Factor de densidad del aire ="
  teclea 0.763
  teclea 1
  espera "¿ A que altura se localiza la subestación ? (metros sobre"
  teclea 2300
  espera "200% mayor"
  espera "2.594328 [ m ]"
  espera "Opción  :"
  teclea 2
  espera "FIN:0"
fi

# Ctrl-D at a prompt ends the program; the shell's next words start a line
# of their own instead of following the question.
if [ -x "$bin/aislamiento" ]; then
  arranca aislamiento ctrl_d
  espera "NBI  [ KV ]  ="
  t send-keys -t prueba C-d
  espera "FIN:0"
  fila_exacta "FIN:0"
fi

# Answers from a file, the results on the terminal: a session that ends by
# its exit option still ends its last line, so that the shell's next words
# start a line of their own instead of following "Opción :".
ejemplo=$(dirname "$0")/../../ejemplos/barraje/flecha_cobre.entrada
if [ -x "$bin/barraje" ] && [ -f "$ejemplo" ]; then
  socket=$base.archivo
  t new-session -d -s prueba -x 100 -y 60 \
    "env LANG=C.UTF-8 LC_ALL=C.UTF-8 $bin/barraje < $(printf '%q' "$ejemplo"); echo \"FIN:\$?\"; sleep 60"
  espera "FIN:0"
  fila_exacta "FIN:0"
  despues "Opción :" "FIN:0"
fi

# A terminal that cannot move its cursor is not cleared: the menu stays above
# the calculation.
if [ -x "$bin/barraje" ]; then
  arranca barraje tonta TERM=dumb
  espera "Opción :"
  teclea 1
  espera "Material ( 1,2 o 3 ) :"
  despues "Elija cualquiera de las opciones :" "CALCULO DE LA FLECHA"
  teclea 1
  espera "Peso unitario [kg/m] :"
  # An invalid entry: the notice, then the question again on its own line.
  teclea 3,7
  espera "Valor no válido: escriba un número."
  despues "Valor no válido: escriba un número." "Peso unitario [kg/m] :"
  t send-keys -t prueba C-d
  espera "FIN:0"
fi

[ "$fallos" = 0 ] && echo "terminal checks passed"
[ "$fallos" = 0 ]
