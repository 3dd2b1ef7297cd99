#!/bin/sh
# Runs a Windows program under Wine, headless, for the tests:
#
#   corre_en_wine.sh PREFIX PROGRAM [ARGUMENT...]
#
# PREFIX is a Wine prefix of the build's own, created on first use (once,
# also when many tests start together). A wine server that stays up a while
# after its last program spares each run Wine's start-up; it ends by itself
# half a minute after the last one. The server keeps its socket and lock in
# a folder beside the prefix, not in /tmp; termina_wine.sh stops it.
# Wine takes an absolute prefix alone.
case $1 in
  /*) prefijo=$1 ;;
  *) prefijo=$PWD/$1 ;;
esac
shift

export WINEPREFIX="$prefijo"
# Wine makes its server's folder in TMPDIR.
export TMPDIR="$prefijo.tmp"
# Wine's own messages are left out, but for those of its memory set-up: a
# program that Wine cannot start then says why (see below).
export WINEDEBUG=-all,err+virtual
# Wine's console speaks to its terminal in the Unix locale's charset: where
# no locale is set, as on a minimal Debian, every accent would come out as
# "?". C.UTF-8 is on every Debian system.
export LC_ALL=C.UTF-8
# No .NET or HTML engine to install, no menu entries in the user's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

# Wine maps a page it shares with every program at 0x7ffe0000 first of all,
# before any of the program's code runs. Debian's Wine has no preloader to
# keep that address free, and Linux puts the heap of Wine's loader (at
# 0x7d000000) anywhere in the gigabyte after it: about one start in seven
# thousand finds its heap over that page, and Wine then ends with status 1,
# its output empty and its message left out by WINEDEBUG=-all.
# Without address randomisation the heap starts right after the loader, far
# below; where the system refuses that, the message above names the failure.
sin_azar=
if setarch -R true 2>/dev/null; then
  sin_azar="setarch -R"
fi

mkdir -p "$(dirname "$prefijo")" "$TMPDIR" || exit 125
# Getting the prefix and the server ready is best effort: if a step fails,
# the program's own run below still says what went wrong.
(
  flock 9 || exit 0
  if [ ! -f "$prefijo/.preparado" ]; then
    rm -rf "$prefijo"
    # What Wine says while it builds the prefix is no program's output.
    $sin_azar wine wineboot --init </dev/null >/dev/null 2>&1 9>&-
    wineserver -w 9>&-
    touch "$prefijo/.preparado"
  fi
  # Starts the lasting server, or finds it running (status 2). A new
  # server's first program starts Wine's system processes, which keep that
  # program's streams open while they run: a program of no test's starts
  # them, so that no test waits on them for its output to close. Neither the
  # server nor they get the lock, which they would hold as long.
  if wineserver -p30 </dev/null >/dev/null 2>&1 9>&-; then
    $sin_azar wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$prefijo.lock"

exec $sin_azar wine "$@"
