#!/bin/sh
# The game started from a text console: no display at all, a display named with no server behind it, and a
# platform forced to X or Wayland with neither there. Each time one line on standard error naming the variable,
# exit status 1, and never Qt's abort.
# Usage: no_display.sh TREMPAL
set -u
trempal=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0

# run WHAT EXPECTED VAR=VALUE...: the game in an environment holding only what is given.
run() {
  what=$1 expected=$2
  shift 2
  env -i HOME="$work" XDG_RUNTIME_DIR="$work" "$@" "$trempal" >"$work/out" 2>"$work/err"
  status=$?
  lines=$(wc -l <"$work/err")
  if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -qF -- "$expected" "$work/err" || [ -s "$work/out" ]; then
    echo "FAIL: $what: exit status $status, $lines lines on stderr (expected 1 and 1, naming '$expected'):"
    cat "$work/err" "$work/out"
    failures=$((failures + 1))
  else
    echo "ok: $what: $(cat "$work/err")"
  fi
}

n=917
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done

run "no display" "neither DISPLAY nor WAYLAND_DISPLAY"
run "a display with no server" "DISPLAY=:$n" DISPLAY=":$n"
run "X forced with no display" "QT_QPA_PLATFORM=xcb" QT_QPA_PLATFORM=xcb
run "Wayland forced with no compositor" "QT_QPA_PLATFORM=wayland" QT_QPA_PLATFORM=wayland DISPLAY=":$n"
[ "$failures" -eq 0 ]
