#!/bin/bash
# The main window's title on a real X server in locales that are not UTF-8: the WM_NAME that older window managers
# read must say what the UTF-8 _NET_WM_NAME says, whatever the encoding it is stored in.
# Usage: title.sh TREMPAL. Exits 77 (skipped) when a tool is missing.
set -u
[ "${TREMPAL_PRIVATE_PID:-}" = $$ ] || exec /usr/bin/python3 "$(dirname "$0")/../support/private.py" --x=1280x1024x24 \
  --deadline=100 --needs=xprop --needs=xdotool bash "$0" "$@"
trempal=$1
game=""
# windows: the windows shown on the server. The server is this script's, and at start the game's main window is the
# only one it shows.
windows() {
  xdotool search --onlyvisible --classname . 2>/dev/null
}
# The game ended, and its window gone from the server, so that the next case finds its own.
stop_game() {
  if [ -n "$game" ]; then
    kill "$game" 2>/dev/null
    wait "$game" 2>/dev/null
  fi
  game=""
  for _ in $(seq 200); do [ -z "$(windows)" ] && break; sleep 0.05; done
}
failures=0

# xprop's value of PROPERTY on WINDOW, decoded for a UTF-8 terminal.
property() {
  LC_ALL=C.UTF-8 xprop -id "$1" -notype "$2" | sed 's/^[^=]*= //'
}

# title LOCALE...: the game started with these locale variables, its main window's two titles compared.
title() {
  env "$@" "$trempal" >"$TREMPAL_PRIVATE/game.log" 2>&1 &
  game=$!
  window=""
  for _ in $(seq 200); do
    window=$(windows | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$game" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$window" ]; then
    echo "FAIL: $*: no window shown"
    cat "$TREMPAL_PRIVATE/game.log"
    failures=$((failures + 1))
  else
    old=$(property "$window" WM_NAME) new=$(property "$window" _NET_WM_NAME)
    if [ "$old" != "$new" ] || [ -z "$new" ]; then
      echo "FAIL: $*: WM_NAME $old, _NET_WM_NAME $new"
      failures=$((failures + 1))
    else
      echo "ok: $*: WM_NAME $old ($(xprop -id "$window" WM_NAME | cut -d' ' -f1))"
    fi
  fi
  stop_game
}

title LANG=C
title LC_ALL=C
title LC_ALL= LANG= LC_CTYPE=POSIX
title LC_ALL=C.UTF-8
[ "$failures" -eq 0 ]
