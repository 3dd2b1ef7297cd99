#!/bin/sh
# Runs a Windows program under Wine, headless, for the tests:
#
#   corre_en_wine.sh PREFIX PROGRAM [ARGUMENT...]
#
# PREFIX is a Wine prefix of the build's own, created on first use (once,
# also when many tests start together). A wine server that stays up a while
# after its last program spares each run Wine's start-up; it ends by itself,
# or with `corre_en_wine.sh PREFIX --termina`.
set -e
prefijo=$1
shift

export WINEPREFIX="$prefijo"
export WINEDEBUG=-all
# No .NET or HTML engine to install, no menu entries in the user's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

if [ "${1:-}" = --termina ]; then
  [ -d "$prefijo" ] && wineserver -k 2>/dev/null || true
  exit 0
fi

if [ ! -f "$prefijo/.preparado" ]; then
  mkdir -p "$(dirname "$prefijo")"
  (
    flock 9
    if [ ! -f "$prefijo/.preparado" ]; then
      rm -rf "$prefijo"
      # What Wine says while it builds the prefix is no program's output.
      wine wineboot --init </dev/null >/dev/null 2>&1
      wineserver -w
      touch "$prefijo/.preparado"
    fi
  ) 9>"$prefijo.lock"
fi

# Starts the lasting server, or finds it already running; its streams are not
# the program's, so nothing waits for it to close them.
wineserver -p30 </dev/null >/dev/null 2>&1 || true
exec wine "$@"
