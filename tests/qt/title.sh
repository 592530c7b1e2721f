#!/bin/sh
# The main window's title on a real X server in locales that are not UTF-8: the WM_NAME that older window managers
# read must say what the UTF-8 _NET_WM_NAME says, whatever the encoding it is stored in.
# Usage: title.sh TREMPAL. Exits 77 (skipped) when a tool is missing.
set -u
trempal=$1
for tool in Xvfb xprop xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (tools/install-deps test installs it)"
    exit 77
  fi
done

. "$(dirname "$0")/../../bench/private_x.sh"
game="" job=""
# windows: the windows shown on the server. The server is this script's, and at start the game's main window is the
# only one it shows.
windows() {
  DISPLAY="$display" xdotool search --onlyvisible --classname . 2>/dev/null
}
# The game ended, and its window gone from the server, so that the next case finds its own.
stop_game() {
  [ -z "$game" ] || kill "$game" 2>/dev/null
  [ -z "$job" ] || wait "$job" 2>/dev/null
  game="" job=""
  for _ in $(seq 200); do [ -z "$(windows)" ] && break; sleep 0.05; done
}
trap 'stop_game; finish' EXIT
failures=0

# xprop's value of PROPERTY on WINDOW, decoded for a UTF-8 terminal.
property() {
  LC_ALL=C.UTF-8 xprop -display "$display" -id "$1" -notype "$2" | sed 's/^[^=]*= //'
}

# title LOCALE...: the game started with these locale variables, its main window's two titles compared.
title() {
  # The game's own process id, from the shell that becomes it: the job is the shell that runs in_private.
  rm -f "$scratch/pid"
  in_private sh -c 'echo $$ >"$0"; exec env "$@"' "$scratch/pid" "$@" "$trempal" >"$scratch/game.log" 2>&1 &
  job=$!
  window=""
  for _ in $(seq 200); do
    [ -n "$game" ] || game=$(cat "$scratch/pid" 2>/dev/null)
    window=$(windows | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$job" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$window" ]; then
    echo "FAIL: $*: no window shown"
    cat "$scratch/game.log"
    failures=$((failures + 1))
  else
    old=$(property "$window" WM_NAME) new=$(property "$window" _NET_WM_NAME)
    if [ "$old" != "$new" ] || [ -z "$new" ]; then
      echo "FAIL: $*: WM_NAME $old, _NET_WM_NAME $new"
      failures=$((failures + 1))
    else
      echo "ok: $*: WM_NAME $old ($(xprop -display "$display" -id "$window" WM_NAME | cut -d' ' -f1))"
    fi
  fi
  stop_game
}

title LANG=C
title LC_ALL=C
title LC_ALL= LANG= LC_CTYPE=POSIX
title LC_ALL=C.UTF-8
[ "$failures" -eq 0 ]
