#!/usr/bin/env bash
# clang-tidy on the Windows console streams, with the project's checks, the
# Windows build's compile flags and MinGW-w64's headers, which clang does not
# find by itself. Exits 77 (skipped) without clang-tidy, 1 on any finding.
#
#   clang_tidy.sh SOURCE_DIR BUILD_DIR COMPILER FILE...
set -uo pipefail
fuente=$1 construccion=$2 compilador=$3
shift 3
if ! command -v clang-tidy >/dev/null 2>&1; then
  echo "skipped: clang-tidy not found (apt-get install clang-tidy)"
  exit 77
fi
# The C++ library's headers and the system's; GCC's own (its intrinsics) are
# not clang's.
argumentos=()
while read -r dir; do
  argumentos+=("--extra-arg=-isystem$dir")
done < <("$compilador" -xc++ -E -v /dev/null 2>&1 |
  sed -n '/#include <...> search starts here:/,/End of search list./p' | sed -n 's/^ //p' |
  grep -E 'c\+\+|/x86_64-w64-mingw32/include$')

cd "$fuente" || exit 1
clang-tidy -p "$construccion" --quiet --extra-arg=-Wno-ignored-optimization-argument \
  "${argumentos[@]}" "$@" 2>&1 |
  grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' | tee "$construccion/clang-tidy-windows.log"
! grep -q -E '(warning|error):' "$construccion/clang-tidy-windows.log"
