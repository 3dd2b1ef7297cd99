#!/bin/sh
# Runs a Windows program under Wine, headless, for the tests:
#
#   corre_en_wine.sh PREFIX PROGRAM [ARGUMENT...]
#
# PREFIX is a Wine prefix of the build's own, created on first use (once,
# also when many tests start together). A wine server that stays up a while
# after its last program spares each run Wine's start-up; it ends by itself
# half a minute after the last one.
prefijo=$1
shift

export WINEPREFIX="$prefijo"
export WINEDEBUG=-all
# No .NET or HTML engine to install, no menu entries in the user's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

mkdir -p "$(dirname "$prefijo")" || exit 125
# Getting the prefix and the server ready is best effort: if a step fails,
# the program's own run below still says what went wrong.
(
  flock 9 || exit 0
  if [ ! -f "$prefijo/.preparado" ]; then
    rm -rf "$prefijo"
    # What Wine says while it builds the prefix is no program's output.
    wine wineboot --init </dev/null >/dev/null 2>&1 9>&-
    wineserver -w 9>&-
    touch "$prefijo/.preparado"
  fi
  # Starts the lasting server, or finds it running (status 2). A new
  # server's first program starts Wine's system processes, which keep that
  # program's streams open while they run: a program of no test's starts
  # them, so that no test waits on them for its output to close. Neither the
  # server nor they get the lock, which they would hold as long.
  if wineserver -p30 </dev/null >/dev/null 2>&1 9>&-; then
    wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$prefijo.lock"

exec wine "$@"
