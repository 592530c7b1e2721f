#!/bin/bash
# trempal.exe played under Wine, as a player would: the window by its title, the field in a screenshot, the game
# over box, the record entry and winner windows, the files in the per-user folder, Ctrl+Q.
# tests/win32/run gives it WINEPREFIX, the build's private prefix, and DISPLAY, its private Xvfb; it asks
# game_facts.exe, of the same build, where the window's pictures, an empty spot and the menu bar stand, and reads the
# screen as the Qt game's scripts do (tests/support/screen.py). Usage: e2e.sh TREMPAL_EXE GAME_FACTS_EXE ASSETS
set -euo pipefail
exe=$1
facts=$2
assets=$3
: "${WINEPREFIX:?the private Wine prefix}" "${DISPLAY:?the private Xvfb}"
export WINEDEBUG=-all

work=$(mktemp -d)
game=""
cleanup() {
    if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
check() {  # check WHAT COMMAND...: one line per check, and the test fails at the end if any did
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
elapsed() { echo "$SECONDS s"; }

roaming="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/trempal"
legacy="$WINEPREFIX/drive_c/windows/system"
rm -rf "$roaming"
# The table of an earlier version, in the old folder: a level below any reached, so the first game over is a record.
mkdir -p "$legacy"
printf -- '-1\r\n' >"$legacy/rec.txt"
rm -f "$legacy/reco.txt"

wine "$exe" >"$work/game.log" 2>&1 &
game=$!

# The first visible window whose title is exactly $1, waited for up to 20 s; and none, up to 10 s.
. "$(dirname "$0")/../support/x_windows.sh"
window() { shown_window "^$1\$"; }
shown() { window "$1" >/dev/null; }
gone() { no_window_shown "^$1\$"; }
# One screenshot of the screen, and whether it answers each question (tests/support/screen.py) as expected:
# `screen_says "1 0" QUERY QUERY`.
screen() { /usr/bin/python3 "$(dirname "$0")/../support/screen.py" --pictures="$assets" "$@"; }
screen_says() {
    local expected=$1
    shift
    [ "$(screen "$@" | paste -sd ' ')" = "$expected" ]
}

# Where the game's own code puts the client area on the screen at 96 dots per inch, and in it the field, the exit,
# the smiley's and a mine's pictures on the cells the checks look at, an empty spot, and the menu bar's height.
queries=("client game 96" "control game Image1 96" "control game exit1 96" "player 1 96" "player 2 96" "mine 2 96"
    "free game 96" "menu-bar 96")
wine "$facts" "${queries[@]}" 2>"$work/facts.log" | tr -d '\r' >"$work/facts"
[ "$(wc -l <"$work/facts")" -eq "${#queries[@]}" ] || { echo "FAILED: game_facts.exe answered:"; cat "$work/facts" "$work/facts.log"; exit 1; }
{ read -r clientX clientY _; read -r x y w h; read -r exitX exitY exitW exitH
    read -r player1X player1Y player1W player1H; read -r player2X player2Y _; read -r mine2X mine2Y _; read -r freeX freeY; read -r menuBar; } <"$work/facts"
field="$((clientX + x)) $((clientY + y)) $w $h"
exitMiddle="$((clientX + exitX + exitW / 2)) $((clientY + exitY + exitH / 2))"
# A click there gives the main window the keyboard and does nothing else; the menu bar's first title, «Меню»,
# begins at the client area's left edge.
empty="$((clientX + freeX)) $((clientY + freeY))"
menu="$((clientX + menuBar / 2)) $((clientY - menuBar / 2))"
player() { local x=player$1X y=player$1Y; echo "pic player $((clientX + ${!x})) $((clientY + ${!y}))"; }
mine() { echo "pic mine $((clientX + mine2X)) $((clientY + mine2Y))"; }
exit_shown="pic exit $((clientX + exitX)) $((clientY + exitY))"
nobody_on_start="count FFFF00 $((clientX + player1X)) $((clientY + player1Y)) $player1W $player1H"
red="count 800000 $field"
mines_shown() { [ "$(screen "$red")" -gt 0 ]; }

main=$(window 'Тремпаль  v\.2\.0') || { echo "FAILED: no window titled «Тремпаль  v.2.0»"; exit 1; }
echo "ok: the window «Тремпаль  v.2.0» is up after $(elapsed)"
sleep 0.5
check "the empty grid stands where the layout puts it, with no player on it" screen_says 1 "pic field ${field% * *}"
check "the start cell is empty before a new game" screen_says 0 "$nobody_on_start"

# Ctrl and the Windows key alone are the first half of a shortcut, not a step.
xdotool key ctrl super
sleep 0.5
check "Ctrl or the Windows key alone before a new game ends nothing" gone 'Конец игры'

# Before the first new game there are no lives: any key ends a game that never started.
xdotool key Right
check "a key press before a new game shows «Конец игры»" shown 'Конец игры'
xdotool key Return
check "OK closes the game over box" gone 'Конец игры'
check "level 0 beats the old table's -1: «Победа» asks for a name" shown 'Победа'
xdotool type --delay 50 'Tester'
xdotool key Tab space
check "OK of «Победа» hides it" gone 'Победа'
check "the level went to the per-user folder" [ "$(cat "$roaming/rec.txt" 2>/dev/null)" = $'0\r' ]
check "the name went to the per-user folder" [ "$(cat "$roaming/reco.txt" 2>/dev/null)" = $'Tester\r' ]
check "the old table is left as it was" [ "$(cat "$legacy/rec.txt")" = $'-1\r' ]

xdotool mousemove $empty click 1
sleep 0.3
xdotool key F2
sleep 0.5
check "F2 puts the smiley on the start cell" screen_says 1 "$(player 1)"
check "F2 shows the exit on cell 49" screen_says 1 "$exit_shown"

# A real left double click on the shown exit picture shows the mines: dark red appears on the field.
check "no mine is shown after F2" screen_says 0 "$red"
xdotool mousemove $exitMiddle click --repeat 2 --delay 60 1
sleep 0.5
check "a double click on the exit shows the mines" mines_shown
xdotool key F2
sleep 0.5

xdotool key Right
sleep 0.5
if screen_says 1 "$(player 2)"; then
    echo "ok: the right arrow moves the smiley to cell 2"
else
    check "the right arrow found a mine on cell 2 and sent the smiley back" screen_says "1 1" "$(player 1)" "$(mine 2)"
fi

# Меню → Таблица победителя → Посмотреть таблицу, from the menu bar just above the client area.
xdotool mousemove $menu click 1
sleep 0.3
xdotool key Down Down Right Return
check "the menu shows «Победитель»" shown 'Победитель'
xdotool key space
check "OK of «Победитель» hides it" gone 'Победитель'

xdotool mousemove $empty click 1
sleep 0.3
xdotool key ctrl+q
ended=no
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || { ended=yes; break; }; sleep 0.1; done
check "Ctrl+Q ends the program" [ $ended = yes ]

echo "end to end: $(elapsed) in all"
[ $failures -eq 0 ]
