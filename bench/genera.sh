#!/usr/bin/env bash
# Writes to standard output the answers of a session of PROGRAM that runs N
# calculations, a mix of all of the program's calculations with varied
# numbers, and then picks the exit choice. The same N always gives the same
# bytes: the numbers come from a fixed-seed generator of our own, not from
# awk's rand, whose sequence differs between awk implementations.
#
#   genera.sh barraje|aterrizaje|aislamiento N
#
# No answer leads to an arithmetic fault: every divisor is kept away from
# zero (distances, moments of inertia, fault durations, fault currents,
# density factors), counts of readings are 1 to 5, and sub-menu choices are
# always in range. The grounding grid data take both the buildable and the
# impossible grid paths; neither is a fault.
set -euo pipefail

uso() {
  echo "usage: $0 barraje|aterrizaje|aislamiento N" >&2
  exit 2
}
[[ $# -eq 2 ]] || uso
programa=$1
n=$2
[[ $n =~ ^[0-9]+$ ]] || uso
case $programa in
  barraje | aterrizaje | aislamiento) ;;
  *) uso ;;
esac

exec awk -v programa="$programa" -v n="$n" '
# Park and Miller minimal standard generator: every product stays below 2^53,
# so any awk computes it exactly.
function aleatorio() {
  semilla = (semilla * 48271) % 2147483647
  return semilla / 2147483647
}
# A number between lo and hi, with the given decimals.
function real(lo, hi, decimales) {
  return sprintf("%." decimales "f", lo + (hi - lo) * aleatorio())
}
function entero(lo, hi) {
  return lo + int((hi - lo + 1) * aleatorio())
}
function barraje(c) {
  print c
  if (c == 1) {        # deflection: material, unit weight, inertia, span
    print entero(1, 3); print real(1, 50, 2); print real(10, 1000, 1); print real(0.5, 20, 2)
  } else if (c == 2) { # short circuit: k, current, span, distance
    print real(0.5, 1.5, 2); print real(1000, 100000, 0); print real(1, 20, 2); print real(0.3, 5, 3)
  } else if (c == 3) { # wind: bar type, speed, span, diameter
    print entero(1, 3); print real(5, 60, 1); print real(1, 20, 2); print real(2, 30, 2)
  } else if (c == 4) { # span: current, distance, diameter, speed, insulator
    print real(1000, 100000, 0); print real(0.3, 5, 3); print real(2, 30, 2)
    print real(5, 60, 1); print real(500, 5000, 0)
  } else {             # earthquake: unit weight, length
    print real(1, 50, 2); print real(1, 20, 2)
  }
}
function aterrizaje(c,    lecturas, r) {
  print c
  if (c == 1) {        # potentials: surface resistivity, duration
    print real(0, 5000, 1); print real(0.1, 3, 3)
  } else if (c == 2) { # resistivity: method, two distances, readings
    print entero(1, 3); print real(1, 30, 2); print real(0.1, 3, 2)
    lecturas = entero(1, 5)
    print lecturas
    for (r = 1; r <= lecturas; r++) print real(1, 100, 2)
  } else {             # grid: EPR, current, soil, surface, duration, K
    print real(1, 20, 2); print real(1, 40, 2); print real(10, 1000, 1)
    print real(100, 5000, 1); print real(0.1, 3, 3); print real(0.5, 1.5, 2)
  }
}
function aislamiento(ultima) {
  # NBI, density factor, humidity factor, altitude, then repeat or end
  print real(100, 2000, 1); print real(0.6, 1.1, 3); print real(0.9, 1.1, 3)
  print real(0, 4000, 0)
  print (ultima ? 2 : 1)
}
BEGIN {
  semilla = 20240611
  if (programa == "barraje") {
    for (i = 0; i < n; i++) barraje(i % 5 + 1)
    print 6
  } else if (programa == "aterrizaje") {
    for (i = 0; i < n; i++) aterrizaje(i % 3 + 1)
    print 4
  } else {
    # The program always runs one calculation before it asks whether to
    # repeat, so a session has at least one.
    if (n < 1) n = 1
    for (i = 1; i <= n; i++) aislamiento(i == n)
  }
}'
