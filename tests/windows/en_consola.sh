#!/usr/bin/env bash
# Runs a program on a pseudo-terminal, where Wine gives a Windows program a
# console of its own, and exits with the program's status (77 when no
# pseudo-terminal can be had).
#
#   en_consola.sh PROGRAM [ARGUMENT...]
#
# EMULADOR, when set, is the command (its words joined by "|") that runs it.
set -uo pipefail
if ! command -v script >/dev/null 2>&1; then
  echo "skipped: script (util-linux) not found"
  exit 77
fi
IFS='|' read -r -a emulador <<<"${EMULADOR:-}"
# Nothing is typed on the terminal itself: the tests type into the console.
exec script -qefc "$(printf '%q ' "${emulador[@]}" "$@")" /dev/null </dev/null
