#!/usr/bin/env bash
# Checks the manual pages: groff must format each one without a single
# warning, and mandoc, where it is installed, must find nothing to report.
# Exit status: 0 clean, 1 something was reported, 77 groff is missing.
#
#   lint.sh PROGRAM...
set -euo pipefail

dir="$(cd "$(dirname "$0")" && pwd)"
pages=()
for programa in "$@"; do pages+=("$programa.1"); done

if ! command -v groff >/dev/null 2>&1; then
  echo "skipped: groff not found"
  exit 77
fi

found=0

# Prints what a checker said about a page and remembers that it said it.
report() {
  local page="$1" checker="$2" status="$3" text="$4"
  if [ "$status" -ne 0 ] || [ -n "$text" ]; then
    echo "$page: $checker (status $status):"
    if [ -n "$text" ]; then
      printf '%s\n' "$text" | sed 's/^/  /'
    fi
    found=1
  fi
}

for page in "${pages[@]}"; do
  path="$dir/$page"
  if [ ! -f "$path" ]; then
    echo "$page: missing"
    found=1
    continue
  fi

  # The default device and the terminal device that man uses: a glyph can
  # be missing from one and not from the other.
  for device in ps utf8; do
    status=0
    text="$(groff -man -ww -z -K utf8 -T"$device" "$path" 2>&1)" || status=$?
    report "$page" "groff -T$device" "$status" "$text"
  done

  if command -v mandoc >/dev/null 2>&1; then
    status=0
    text="$(mandoc -T lint -W warning "$path" 2>&1)" || status=$?
    report "$page" "mandoc" "$status" "$text"
  fi
done

if ! command -v mandoc >/dev/null 2>&1; then
  echo "note: mandoc not found, checked with groff only"
fi

if [ "$found" -ne 0 ]; then
  exit 1
fi
echo "ok: ${pages[*]}"
