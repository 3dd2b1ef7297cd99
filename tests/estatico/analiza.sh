#!/usr/bin/env bash
# Static analysis of the project's own sources (not the tests' libraries).
#
#   analiza.sh cppcheck|clang-tidy SOURCE_DIR BUILD_DIR PROGRAM...
#
# clang-tidy takes its checks from SOURCE_DIR/.clang-tidy and the compile
# flags from BUILD_DIR/compile_commands.json. Exits 77 (skipped) when the
# tool is not installed, 1 on any finding.
set -uo pipefail
herramienta=$1 fuente=$2 construccion=$3
shift 3
programas=("$@")

if ! command -v "$herramienta" >/dev/null 2>&1; then
  echo "skipped: $herramienta not found (apt-get install $herramienta)"
  exit 77
fi

cd "$fuente" || exit 1
carpetas=(dialogo dialogo/numeros "${programas[@]}" fuzz)
mapfile -t archivos < <(for c in "${carpetas[@]}"; do ls "$c"/*.cpp; done 2>/dev/null)
inclusiones=()
for c in dialogo "${programas[@]}"; do inclusiones+=(-I "$c"); done
echo "${#archivos[@]} files"

case $herramienta in
  cppcheck)
    # The WebAssembly streams hold the JavaScript they hand to emscripten,
    # which cppcheck cannot parse.
    mapfile -t archivos < <(printf '%s\n' "${archivos[@]}" | grep -vxF dialogo/flujo_web.cpp)
    cppcheck --quiet --std=c++17 --language=c++ --enable=warning,style,performance,portability \
      --error-exitcode=1 --inline-suppr \
      "${inclusiones[@]}" "${archivos[@]}"
    ;;
  clang-tidy)
    # The console streams of another platform need that system's headers;
    # its own build analyses them.
    mapfile -t archivos < <(for archivo in "${archivos[@]}"; do
      case $archivo in
        dialogo/flujo_*.cpp) grep -qF "\"$fuente/$archivo\"" "$construccion/compile_commands.json" || continue ;;
      esac
      echo "$archivo"
    done)
    # One process per file, as many at once as there are cores. The
    # compiler's link-time optimisation flags mean nothing to clang.
    printf '%s\n' "${archivos[@]}" |
      xargs -P "$(nproc)" -n 1 clang-tidy -p "$construccion" --quiet \
        --extra-arg=-Wno-ignored-optimization-argument 2>&1 |
      grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' |
      tee "$construccion/clang-tidy.log"
    ! grep -q -E '(warning|error):' "$construccion/clang-tidy.log"
    ;;
  *)
    echo "unknown tool: $herramienta"
    exit 2
    ;;
esac
