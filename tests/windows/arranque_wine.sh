#!/usr/bin/env bash
# How the tests' runner starts a Windows program under Wine. Before any of
# the program's code runs, Wine maps a page it shares with every program at
# 0x7ffe0000; where something of the Linux process already lies there, the
# program never starts. Debian's Wine has no preloader to keep the address
# free, and with address randomisation the heap of Wine's loader sometimes
# lies over it.
#
#   arranque_wine.sh RUNNER PREFIX PROGRAM
#
# First the failure is made to happen: a library loaded into Wine takes the
# page first. The program must not start (status 1, no output) and the error
# stream must name the failure. Then the runner's start must keep the
# loader's heap right after the loader, far below that page. Skipped (77)
# without a C compiler for the host, or where the system refuses to start
# programs without address randomisation.
set -uo pipefail
corre=$1
prefijo=$2
programa=$3

compilador=$(command -v cc || command -v gcc) || {
  echo "skipped: no C compiler for the host"
  exit 77
}
tmp=$(mktemp -d)
trap 'exec 3>&-; rm -rf "$tmp"' EXIT
fallos=0
falla() {
  echo "FAIL: $*"
  fallos=$((fallos + 1))
}

cat >"$tmp/ocupa.c" <<'EOF'
#include <sys/mman.h>
__attribute__((constructor)) static void ocupa(void) {
  mmap((void *)0x7ffe0000, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE,
       -1, 0);
}
EOF
"$compilador" -shared -fPIC -o "$tmp/ocupa.so" "$tmp/ocupa.c" || exit 1

# The prefix and the server are made ready by an ordinary start first: the
# runner's own preparation would not start under the library either.
"$corre" "$prefijo" "$programa" --version </dev/null >/dev/null 2>&1

LD_PRELOAD=$tmp/ocupa.so "$corre" "$prefijo" "$programa" --version </dev/null \
  >"$tmp/salida" 2>"$tmp/errores"
estado=$?
[ "$estado" -eq 1 ] || falla "page taken: status $estado, expected 1"
[ -s "$tmp/salida" ] && falla "page taken: the program wrote: $(head -c 200 "$tmp/salida")"
grep -q "failed to map the shared user data" "$tmp/errores" ||
  falla "page taken: the error stream does not name the failure: $(head -c 300 "$tmp/errores")"

if ! setarch -R true 2>/dev/null; then
  echo "skipped: this system does not start programs without address randomisation"
  [ "$fallos" -eq 0 ] && exit 77
  exit 1
fi

# A program that waits for its input, so that its memory can be read.
mkfifo "$tmp/entrada"
"$corre" "$prefijo" "$programa" <"$tmp/entrada" >/dev/null 2>&1 &
pid=$!
exec 3>"$tmp/entrada"
mapa=
for _ in $(seq 500); do
  mapa=$(cat "/proc/$pid/maps" 2>/dev/null)
  grep -q '^7ffe0000-' <<<"$mapa" && break
  sleep 0.02
done
exec 3>&-
wait "$pid"
cargador=$(grep '/wine64$' <<<"$mapa" | tail -n 1 | cut -d' ' -f1 | cut -d- -f2)
monton=$(grep '\[heap\]' <<<"$mapa" | head -n 1 | cut -d' ' -f1 | cut -d- -f1)
if [ -z "$cargador" ] || [ -z "$monton" ]; then
  falla "could not find Wine's loader and its heap in the program's memory map"
elif [ "$monton" != "$cargador" ]; then
  falla "the loader ends at 0x$cargador but its heap starts at 0x$monton"
fi

[ "$fallos" -eq 0 ]
