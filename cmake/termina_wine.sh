#!/bin/sh
# Stops the Wine server that corre_en_wine.sh started for PREFIX, with the
# processes of Wine's own that it keeps running, and removes the folder of
# its socket and lock; the prefix itself stays for the next run.
#
#   termina_wine.sh PREFIX
case $1 in
  /*) prefijo=$1 ;;
  *) prefijo=$PWD/$1 ;;
esac
export WINEPREFIX="$prefijo"
export TMPDIR="$prefijo.tmp"
command -v wineserver >/dev/null 2>&1 && wineserver -k 2>/dev/null
# -k asks; -w waits until the server has gone.
command -v wineserver >/dev/null 2>&1 && wineserver -w 2>/dev/null
rm -rf "$TMPDIR"
exit 0
