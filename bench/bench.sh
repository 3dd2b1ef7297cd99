#!/usr/bin/env bash
# Measures the three programs: start-up on the shortest session against a
# minimal program writing the same bytes, a batch of generated answers piped
# in (time, memory, growth with the number of calculations, against cat of the
# same output), and the read and write system calls of that batch.
#
#   bench/bench.sh [BIN_DIR]        (default build/bin)
#
# Environment: BENCH_CALCULOS (default 100000) sets the size of the large
# batch, the small one being a tenth of it; BENCH_PROGRAMAS (default every
# program) the programs to measure.
#
# Uses hyperfine where present (medians of many runs); otherwise bash's own
# clock. /usr/bin/time gives the peak memory and strace the system calls;
# whatever is missing is named with its package and its figures left out.
# Installs nothing.
set -euo pipefail

aqui=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
raiz=$(dirname "$aqui")

bin=${1:-build/bin}
if [[ ! -d $bin && $bin != /* && -d $raiz/$bin ]]; then bin=$raiz/$bin; fi
if [[ ! -d $bin ]]; then
  echo "bench: no program directory '$bin'" >&2
  exit 2
fi
bin=$(cd "$bin" && pwd)

calculos=${BENCH_CALCULOS:-100000}
[[ $calculos =~ ^[0-9]+$ && $calculos -ge 10 ]] || {
  echo "bench: BENCH_CALCULOS must be a whole number of 10 or more" >&2
  exit 2
}
pocos=$((calculos / 10))
# Every program of the project: each folder with a main.cpp.
todos=$(for m in "$raiz"/*/main.cpp; do basename "$(dirname "$m")"; done | tr '\n' ' ')
programas=${BENCH_PROGRAMAS:-$todos}

# The console's buffers, as dialogo/consola.h sizes them.
tam_buffer() {
  sed -n "s/.*static constexpr std::size_t $1 = \([0-9]*\);.*/\1/p" "$raiz/dialogo/consola.h"
}
buffer_salida=$(tam_buffer tam_salida)
buffer_entrada=$(tam_buffer tam_entrada)
[[ $buffer_salida =~ ^[0-9]+$ && $buffer_entrada =~ ^[0-9]+$ ]] || {
  echo "bench: the buffer sizes are no longer found in dialogo/consola.h" >&2
  exit 2
}

# --- Tools -----------------------------------------------------------------

falta() { echo "bench: $1 is missing (Debian package: $2); $3" >&2; }

command -v g++ >/dev/null || {
  falta g++ g++ "the minimal program needs it"
  exit 2
}
hay_hyperfine=0
if command -v hyperfine >/dev/null; then
  hay_hyperfine=1
else
  falta hyperfine hyperfine "timing with bash's clock (less precise)"
fi
hay_time=0
if [[ -x /usr/bin/time ]]; then
  hay_time=1
else
  falta /usr/bin/time time "the peak memory is not measured"
fi
hay_strace=0
if command -v strace >/dev/null && strace -f -c -o /dev/null true 2>/dev/null; then
  hay_strace=1
else
  falta "strace (or permission to ptrace)" strace "the system calls are not counted"
fi
for p in $programas; do
  [[ -x $bin/$p ]] || {
    echo "bench: no program $bin/$p" >&2
    exit 2
  }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/bench.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

g++ -O2 -o "$tmp/minimo" "$aqui/minimo.cpp"

# --- Measuring -------------------------------------------------------------

# mide RUNS WARMUP INPUT COMMAND...: runs COMMAND with INPUT on standard
# input and standard output to /dev/null; sets `mediana` (wall seconds,
# median) and `usuario` (user seconds, mean).
mide() {
  local runs=$1 warmup=$2 entrada=$3
  shift 3
  if ((hay_hyperfine)); then
    local orden="exec" arg
    for arg in "$@"; do orden+=" $(printf '%q' "$arg")"; done
    orden+=" < $(printf '%q' "$entrada")"
    if ! hyperfine --runs "$runs" --warmup "$warmup" --style none \
      --export-csv "$tmp/mide.csv" "$orden" >"$tmp/hyperfine.log" 2>&1; then
      cat "$tmp/hyperfine.log" >&2
      exit 1
    fi
    # command,mean,stddev,median,user,system,min,max
    IFS=, read -r mediana usuario < <(awk -F, 'NR == 2 { print $4 "," $5 }' "$tmp/mide.csv")
  else
    local r t0 t1 usr
    : >"$tmp/paredes"
    : >"$tmp/usuarios"
    for ((r = 0; r < warmup; r++)); do "$@" <"$entrada" >/dev/null; done
    for ((r = 0; r < runs; r++)); do
      t0=$EPOCHREALTIME
      usr=$({
        TIMEFORMAT=%3U
        time "$@" <"$entrada" >/dev/null 2>/dev/null
      } 2>&1)
      t1=$EPOCHREALTIME
      echo "$((10#${t1/./} - 10#${t0/./}))" >>"$tmp/paredes"
      echo "$usr" >>"$tmp/usuarios"
    done
    mediana=$(sort -n "$tmp/paredes" | awk '{ v[NR] = $1 } END {
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%.6f", m / 1e6 }')
    usuario=$(awk '{ s += $1 } END { printf "%.6f", s / NR }' "$tmp/usuarios")
  fi
}

# mide_directo RUNS WARMUP COMMAND...: as mide with /dev/null on standard
# input, and with hyperfine the command is started without a shell.
mide_directo() {
  local runs=$1 warmup=$2
  shift 2
  if ((hay_hyperfine)); then
    if ! hyperfine -N --runs "$runs" --warmup "$warmup" --style none \
      --export-csv "$tmp/mide.csv" "$(printf '%q ' "$@")" >"$tmp/hyperfine.log" 2>&1; then
      cat "$tmp/hyperfine.log" >&2
      exit 1
    fi
    IFS=, read -r mediana usuario < <(awk -F, 'NR == 2 { print $4 "," $5 }' "$tmp/mide.csv")
  else
    mide "$runs" "$warmup" /dev/null "$@"
  fi
}

# memoria INPUT COMMAND...: peak resident memory in KiB, or "n/d".
memoria() {
  local entrada=$1
  shift
  if ((hay_time)); then
    /usr/bin/time -f %M -o "$tmp/time.txt" "$@" <"$entrada" >/dev/null
    cat "$tmp/time.txt"
  else
    echo n/d
  fi
}

# llamadas INPUT COMMAND...: prints "reads writes" of one run.
llamadas() {
  local entrada=$1
  shift
  strace -f -c -e trace=read,write -o "$tmp/strace.txt" "$@" <"$entrada" >/dev/null
  awk '$NF == "read" { r = $4 } $NF == "write" { w = $4 }
       END { print (r == "" ? 0 : r), (w == "" ? 0 : w) }' "$tmp/strace.txt"
}

ms() { awk -v s="$1" 'BEGIN { printf "%.3f ms", s * 1000 }'; }
cociente() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
veredicto() { awk -v v="$1" -v l="$2" 'BEGIN { print (v <= l ? "met" : "NOT met") }'; }

echo "Programs of $bin; batches of $calculos and $pocos calculations."
if ((hay_hyperfine)); then echo "Times: hyperfine (median)."; else echo "Times: bash's clock (median)."; fi
fallos=0

for p in $programas; do
  prog=$bin/$p
  echo
  echo "== $p"

  # 1. Start-up: the first screen, then the end of input; for barraje and
  # aterrizaje the same bytes as the menu and the exit choice. Standard input
  # is /dev/null, so hyperfine runs the commands without a shell (-N) and no
  # correction for the shell's own start, as large as the figures, is needed.
  "$prog" </dev/null >"$tmp/corta.salida"
  "$tmp/minimo" "$tmp/corta.salida" >"$tmp/minimo.salida"
  cmp -s "$tmp/corta.salida" "$tmp/minimo.salida" || {
    echo "bench: the minimal program does not write the same bytes" >&2
    exit 1
  }
  # Five rounds, alternating, so that a slow spell of the machine falls on
  # both; the median of each program's five medians.
  : >"$tmp/arranques"
  : >"$tmp/arranques_minimo"
  for ((ronda = 0; ronda < 5; ronda++)); do
    mide_directo 400 40 "$prog"
    echo "$mediana" >>"$tmp/arranques"
    mide_directo 400 40 "$tmp/minimo" "$tmp/corta.salida"
    echo "$mediana" >>"$tmp/arranques_minimo"
  done
  arranque=$(sort -g "$tmp/arranques" | sed -n 3p)
  arranque_minimo=$(sort -g "$tmp/arranques_minimo" | sed -n 3p)
  razon=$(cociente "$arranque" "$arranque_minimo")
  v=$(veredicto "$razon" 1.5)
  [[ $v == met ]] || fallos=$((fallos + 1))
  echo "1. Start-up ($(wc -c <"$tmp/corta.salida") bytes of output)"
  echo "   $p: $(ms "$arranque")   minimal program: $(ms "$arranque_minimo")   ratio: $razon (goal <= 1.5: $v)"

  # 2. Batch: the small and the large answer file, and cat of the large
  # one's output. Nine rounds, alternating the three, so that a slow spell
  # of the machine falls on all of them; the median of each one's medians.
  echo "2. Batch (output to /dev/null)"
  bash "$aqui/genera.sh" "$p" "$pocos" >"$tmp/pocos.entrada"
  bash "$aqui/genera.sh" "$p" "$calculos" >"$tmp/lote.entrada"
  "$prog" <"$tmp/lote.entrada" >"$tmp/lote.salida"
  bytes=$(wc -c <"$tmp/lote.salida")
  for f in pocos pocos_usr lote lote_usr cat; do : >"$tmp/rondas.$f"; done
  for ((ronda = 0; ronda < 9; ronda++)); do
    mide 10 1 "$tmp/pocos.entrada" "$prog"
    echo "$mediana" >>"$tmp/rondas.pocos"
    echo "$usuario" >>"$tmp/rondas.pocos_usr"
    mide 4 1 "$tmp/lote.entrada" "$prog"
    echo "$mediana" >>"$tmp/rondas.lote"
    echo "$usuario" >>"$tmp/rondas.lote_usr"
    mide 4 1 /dev/null cat "$tmp/lote.salida"
    echo "$mediana" >>"$tmp/rondas.cat"
  done
  rm -f "$tmp/lote.salida"
  mediana_de() { sort -g "$tmp/rondas.$1" | sed -n 5p; }
  pared_pocos=$(mediana_de pocos)
  pared_lote=$(mediana_de lote)
  pared_cat=$(mediana_de cat)
  kib_pocos=$(memoria "$tmp/pocos.entrada" "$prog")
  kib_lote=$(memoria "$tmp/lote.entrada" "$prog")
  for n in "$pocos" "$calculos"; do
    if [[ $n == "$pocos" ]]; then
      pared=$pared_pocos usr=$(mediana_de pocos_usr) kib=$kib_pocos
    else
      pared=$pared_lote usr=$(mediana_de lote_usr) kib=$kib_lote
    fi
    por_calculo=$(awk -v s="$pared" -v n="$n" 'BEGIN { printf "%.3f µs", s / n * 1e6 }')
    printf '   %7d calculations: %s wall, %s user, %s KiB peak, %s per calculation\n' \
      "$n" "$(ms "$pared")" "$(ms "$usr")" "$kib" "$por_calculo"
  done
  echo "   growth: $(cociente "$pared_lote" "$pared_pocos")× the time for 10× the calculations"
  limite=$(awk -v c="$pared_cat" -v a="$arranque" 'BEGIN { print 3 * (c + a) }')
  v=$(veredicto "$pared_lote" "$limite")
  [[ $v == met ]] || fallos=$((fallos + 1))
  echo "   cat of the $bytes bytes of output: $(ms "$pared_cat"); batch / (cat + start-up) = $(cociente "$pared_lote" "$(awk -v c="$pared_cat" -v a="$arranque" 'BEGIN { print c + a }')") (goal <= 3: $v)"
  if [[ $kib_lote != n/d ]]; then
    v=$(veredicto "$kib_lote" 8192)
    [[ $v == met ]] || fallos=$((fallos + 1))
    echo "   peak memory: $kib_lote KiB (goal < 8192 KiB: $v)"
  fi

  # 3. System calls of the large batch.
  echo "3. System calls ($calculos calculations)"
  if ((hay_strace)); then
    read -r lecturas escrituras < <(llamadas "$tmp/lote.entrada" "$prog")
    entrada_bytes=$(wc -c <"$tmp/lote.entrada")
    cota=$((bytes / 1024 + 10))
    v=$(veredicto "$escrituras" "$cota")
    [[ $v == met ]] || fallos=$((fallos + 1))
    echo "   write: $escrituras   output / $buffer_salida = $(cociente "$bytes" "$buffer_salida")   bound output / 1024 + 10 = $cota ($v)"
    echo "   read:  $lecturas   input ($entrada_bytes bytes) / $buffer_entrada = $(cociente "$entrada_bytes" "$buffer_entrada")"
  else
    echo "   no strace: not measured"
  fi
done

echo
if ((fallos == 0)); then
  echo "Every goal is met."
else
  echo "Goals not met: $fallos."
fi
