#!/usr/bin/env bash
# Builds and runs every test, in three builds:
#   1. release: unit and transcript tests, hostile input, the terminal under
#      tmux, installation, the Debian package, the manual pages, static
#      analysis and the bound on write calls;
#   2. sanitizadores: the same tests under AddressSanitizer and UBSan;
#   3. fuzz: each libFuzzer target for FUZZ_SEGUNDOS seconds (default 60,
#      30 when CI=true).
set -euo pipefail
cd "$(dirname "$0")"

if [ "${CI:-}" = true ]; then
  segundos=${FUZZ_SEGUNDOS:-30}
else
  segundos=${FUZZ_SEGUNDOS:-60}
fi

cmake --preset release
cmake --build --preset release
ctest --preset release

cmake --preset sanitizadores
cmake --build --preset sanitizadores
ctest --preset sanitizadores

cmake --preset fuzz -DSUBESTACIONES_FUZZ_SEGUNDOS="$segundos"
cmake --build --preset fuzz
ctest --preset fuzz
