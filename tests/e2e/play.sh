#!/bin/bash
# End to end: the built game on a private X server, played with real key and mouse events and checked by screenshots.
#
# usage: play.sh CASE GAME FACTS ASSETS, CASE one of: start, level, record, layout. GAME is the game for start and
# level, and for record and layout the game on a still clock (still_clock_game), which the case sets to a time of
# day whose mines it knows; FACTS is game_facts, which it asks for every place, word and way, and the game's
# accessible tree for the menu bar's titles. Exits 77 (skipped) when a tool is missing. Every screenshot is of the
# main window's client area where its layout puts it on the screen, which no window manager moves; places below
# are client pixels. TREMPAL_E2E_SHOTS=DIR keeps each screenshot as a PNG.
set -euo pipefail
support=$(cd "$(dirname "$0")/../support" && pwd)
if [ "${TREMPAL_PRIVATE_PID:-}" != $$ ]; then
    # The record case opens the menu where the game's accessible tree, on the run's own bus, says its titles are;
    # the layout case gives the keyboard two layouts.
    own=()
    [ "$1" != record ] || own=(--bus --needs=at-spi2-core --needs=python3-pyatspi)
    [ "$1" != layout ] || own=(--needs=setxkbmap)
    exec /usr/bin/python3 "$support/private.py" --x --deadline=100 "${own[@]}" --needs=xdotool --needs=import \
        --needs=cmp TREMPAL_E2E_SHOTS="${TREMPAL_E2E_SHOTS:-}" bash "$0" "$@"
fi

case_name=$1
trempal=$2
facts=$3
assets=$4

. "$support/x_windows.sh"
work=$TREMPAL_PRIVATE
data=$XDG_DATA_HOME
game=""

fail() {
    echo "FAIL ($case_name): $*" >&2
    for log in "$work/xvfb.log" "$work/trempal.log"; do
        [ -s "$log" ] && { echo "--- $(basename "$log"):"; cat "$log"; } >&2
    done
    if [ -n "${DISPLAY:-}" ]; then
        echo "--- windows on $DISPLAY:" >&2
        xwininfo -root -tree 2>&1 | grep -v '^ *$' | head -20 >&2 || true
    fi
    [ -z "$game" ] || kill -0 "$game" 2>/dev/null || echo "--- the game is no longer running" >&2
    exit 1
}

# The accessible tree is there for the menu bar's places; the screen reader's switch stays off, so the game says
# nothing.
start_game() {
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$trempal" "$@" >"$work/trempal.log" 2>&1 &
    game=$!
    main=$(wait_window '^Тремпаль  v\.2\.0$')
}

# The first shown window whose title matches, within 5 s; and none, within 5 s.
wait_window() { shown_window "$1" 5 || fail "no window titled $1 came up"; }
no_window() { no_window_shown "$1" 5 || fail "the window titled $1 stays shown"; }

# Keys as the keyboard sends them, to the window that has the input focus, as a player's click would give it.
keys_to() {
    local window=$1
    shift
    xdotool windowfocus --sync "$window"
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.05
    done
}

# Answers a message box with Return.
answer() {
    local box
    box=$(wait_window "$1")
    keys_to "$box" Return
    no_window "$1"
}

# How many of the game's windows are shown; a menu list is one of them while it is open.
windows_shown() { xdotool search --onlyvisible --class '^trempal$' 2>/dev/null | wc -l; }

wait_windows() {
    for _ in $(seq 50); do
        [ "$(windows_shown)" -eq "$1" ] && return 0
        sleep 0.1
    done
    fail "$(windows_shown) windows shown, not $1"
}

# Clicks "Меню" or "Справка" in the menu bar, where the accessible tree puts it, and walks the list with keys,
# `Right` opening the sub-list: `choose Меню Down Down Right Return`.
choose() {
    local title=$1 open place
    shift
    open=$(windows_shown)
    place=$(/usr/bin/python3 "$support/accessible.py" middle trempal "$title") || fail "no menu title $title: $place"
    xdotool windowfocus --sync "$main"
    xdotool mousemove $place click 1
    open=$((open + 1))
    wait_windows "$open"
    for key in "$@"; do
        xdotool key "$key"
        if [ "$key" = Right ]; then
            open=$((open + 1))
            wait_windows "$open"
        fi
        sleep 0.1
    done
}
expect_exit() {
    for _ in $(seq 50); do
        kill -0 "$game" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game" 2>/dev/null && fail "the program is still running"
    local status=0
    wait "$game" || status=$?
    game=""
    [ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/trempal.log")"
}

expect_file() {
    printf '%b' "$2" | cmp -s - "$data/trempal/$1" ||
        fail "$1 holds $(od -An -c "$data/trempal/$1" 2>/dev/null || echo nothing), not $2"
}

# One screenshot of the client area, and a line for each question on it (tests/support/screen.py).
look() {
    local save=()
    if [ -n "${TREMPAL_E2E_SHOTS:-}" ]; then
        # Counted in a file: a look is often made in a subshell.
        local n=$(($(cat "$work/shots" 2>/dev/null || echo 0) + 1))
        echo "$n" >"$work/shots"
        save=(--save="$TREMPAL_E2E_SHOTS/$case_name-$(printf %02d "$n").png")
    fi
    /usr/bin/python3 "$support/screen.py" --crop="${client[0]},${client[1]},${client[2]},${client[3]}" \
        --pictures="$assets" "${save[@]}" "$@" || fail "the screen answered nothing to $*"
}

# Waits up to 5 s for the screen to give the answers EXPECTED (space-separated) to the queries.
expect_screen() {
    local what=$1 expected=$2 answer=""
    shift 2
    for _ in $(seq 12); do
        answer=$(look "$@" | tr '\n' ' ')
        [ "$answer" = "$expected " ] && return 0
        sleep 0.2
    done
    fail "$what: the screen answers '$answer', not '$expected'"
}

# What the game's own code says of its windows at 96 dots per inch: where the main window's client area stands on
# the screen, the smiley's and a mine picture's place on each cell, and the controls' rectangles.
queries=("client game 96" "client tabl 96" "client tabl2 96")
for cell in $(seq 49); do queries+=("player $cell 96" "mine $cell 96"); done
controls=(game.Image1 game.exit1 game.rmin game.Label1 game.Label2 game.Label3 game.Label4 game.life tabl.Text1
    tabl.Command1 tabl2.Label1 tabl2.Label2 tabl2.Command1)
for name in "${controls[@]}"; do queries+=("control ${name%%.*} ${name#*.} 96"); done
mapfile -t answers < <("$facts" "${queries[@]}") || fail "game_facts answered nothing"
[ "${#answers[@]}" -eq "${#queries[@]}" ] || fail "game_facts answered ${#answers[@]} of ${#queries[@]} queries"
read -ra client <<<"${answers[0]}"
read -ra entry_client <<<"${answers[1]}"
read -ra view_client <<<"${answers[2]}"
declare -A player_place=() mine_place=() rect=()
for cell in $(seq 49); do
    read -r x y _ <<<"${answers[2 * cell + 1]}"
    player_place[$cell]="$x $y"
    read -r x y _ <<<"${answers[2 * cell + 2]}"
    mine_place[$cell]="$x $y"
done
n=$((3 + 2 * 49))  # past the three clients and the cells
for name in "${controls[@]}"; do rect[$name]=${answers[n]}; n=$((n + 1)); done

player_at() { echo "pic player ${player_place[$1]}"; }
mine_at() { echo "pic mine ${mine_place[$1]}"; }
# The screen pixel at the middle of a control of a window whose client area stands at CLIENT_LEFT CLIENT_TOP.
middle() {
    local x y w h
    read -r x y w h <<<"${rect[$1]}"
    echo $(($2 + x + w / 2)) $(($3 + y + h / 2))
}
read -r x y _ <<<"${rect[game.exit1]}"
exit_at="pic exit $x $y"
read -ra exit_centre <<<"$(middle game.exit1 "${client[0]}" "${client[1]}")"
field=${rect[game.Image1]}
rmin=${rect[game.rmin]}
level_label=${rect[game.Label2]}
# Label1, Label2, Label4, rmin, Label3, life: whether each shows any text.
labels=("ink ${rect[game.Label1]}" "ink ${rect[game.Label2]}" "ink ${rect[game.Label4]}" "ink $rmin"
    "ink ${rect[game.Label3]}" "ink ${rect[game.life]}")
# The mine picture's dark red, and how much of it one mine shows.
red=800000
mine_red=$(look "count $red mine")

# The cells that show a mine picture, with no other dark red on the field. A mine on the start cell lies under
# the smiley standing there and is not seen; it matters to no way planned from the start.
mines=()
read_mines() {
    local queries=() answers cell
    for cell in $(seq 47); do queries+=("$(mine_at "$cell")"); done
    mapfile -t answers < <(look "${queries[@]}" "count $red $field")
    mines=()
    for cell in $(seq 47); do
        if [ "${answers[cell - 1]}" = 1 ]; then mines+=("$cell"); fi
    done
    [ "${#mines[@]}" -ge 1 ] || fail "the double click on the exit showed no mine"
    [ "${answers[47]}" -eq $((mine_red * ${#mines[@]})) ] ||
        fail "${answers[47]} dark red pixels on the field for the mines in cells ${mines[*]}"
}

show_mines() {
    xdotool mousemove "${exit_centre[@]}" click --repeat 2 --delay 80 1
    sleep 0.3
    read_mines
}

mined() {
    local m
    for m in "${mines[@]}"; do
        if [ "$m" -eq "$1" ]; then return 0; fi
    done
    return 1
}

# The word of rmin for a cell with the mines shown.
word_for() { "$facts" "word $1 ${mines[*]}"; }

# A shortest way from a cell to one of the targets over cells without mines (but the target's own), into `way`
# as lines of "KEY CELL"; empty when there is none.
way=""
plan() {
    local from=$1 answer
    shift
    answer=$("$facts" "way $from $* mines ${mines[*]}") || fail "game_facts found no answer for a way from $from to $*"
    way=""
    [ "$answer" = none ] || way=$(xargs -n 2 <<<"$answer")
}

# Walks the planned way, checking the smiley on each free cell and the proximity word after each step there: one
# word always looks the same, and the two words differ. A mine or the exit at the end is the caller's to check.
declare -A word_looks=()
walk() {
    local key cell word sum other there
    while read -r key cell <&3; do
        [ -n "$key" ] || continue
        keys_to "$main" "$key"
        if mined "$cell" || [ "$cell" -eq 49 ]; then continue; fi
        # The smiley's place and the word's look from one screenshot.
        for _ in $(seq 12); do
            { read -r there; read -r sum; } < <(look "$(player_at "$cell")" "sum $rmin")
            [ "$there" != 1 ] || break
            sleep 0.2
        done
        [ "$there" = 1 ] || fail "the smiley after $key onto cell $cell: not on the screen"
        word=$(word_for "$cell")
        if [ -z "${word_looks[$word]:-}" ]; then
            for other in "${!word_looks[@]}"; do
                [ "${word_looks[$other]}" != "$sum" ] || fail "rmin looks the same for '$other' and '$word'"
            done
            word_looks[$word]=$sum
        fi
        [ "${word_looks[$word]}" = "$sum" ] || fail "rmin on cell $cell does not show '$word' (mines ${mines[*]})"
    done 3<<<"$way"
}

# F2 until the mines, shown by a double click on the exit, leave a way to it; the mines come from the clock.
new_game_with_a_way_out() {
    for _ in 1 2 3 4 5 6; do
        keys_to "$main" F2
        expect_screen "F2: the smiley on the start, the exit shown, every label, no mine" "1 1 1 1 1 1 1 1 0" \
            "$(player_at 1)" "$exit_at" "${labels[@]}" "count $red $field"
        show_mines
        plan 1 49
        if [ -n "$way" ]; then return; fi
    done
    fail "six new games in a row left no way to the exit"
}

# The mines that the double click shows are the ones the still clock lays.
expect_known_mines() {
    local shown wanted
    show_mines
    shown=$(printf '%s\n' "${mines[@]}" | sort -n | tr '\n' ' ')
    wanted=$(printf '%s\n' "${known_mines[@]}" | sort -n | tr '\n' ' ')
    [ "$shown" = "$wanted" ] || fail "the double click shows mines in cells $shown, not the clock's $wanted"
}

# F2 in the game on the still clock, and its way to the exit.
known_new_game() {
    keys_to "$main" F2
    expect_screen "F2: the smiley on the start, the exit shown, every label, no mine" "1 1 1 1 1 1 1 1 0" \
        "$(player_at 1)" "$exit_at" "${labels[@]}" "count $red $field"
    expect_known_mines
    plan 1 49
    [ -n "$way" ] || fail "no way to the exit round the mines in ${mines[*]}"
}

# Walks to the exit and answers "Уровень пройден!", checking the screen while the box is open and after it.
complete_level() {
    local level_before
    level_before=$(look "sum $level_label")
    walk
    wait_window '^Выход$' >/dev/null
    expect_screen "while the exit box is open: the smiley on the exit, the old level" "1 $level_before" \
        "$(player_at 49)" "sum $level_label"
    answer '^Выход$'
    expect_screen "after the level: the smiley on the start, no mine shown" "1 0" "$(player_at 1)" "count $red $field"
    [ "$(look "sum $level_label")" != "$level_before" ] || fail "the level label did not change"
}

# Steps onto mines until the game is over.
lose_every_life() {
    for _ in $(seq 12); do
        if mined 1; then
            keys_to "$main" Left  # on the start a step that does not move lands on the start's own mine
        else
            plan 1 "${mines[@]}"
            [ -n "$way" ] || fail "no way to a mine in ${mines[*]}"
            walk
        fi
        sleep 0.3
        if xdotool search --onlyvisible --name '^Конец игры$' >/dev/null 2>&1; then return; fi
        expect_screen "a mine sends the smiley back to the start" 1 "$(player_at 1)"
    done
    fail "twelve mines did not end the game"
}

# Screen places of the record windows' controls, and the winner view's labels as places in the main window's
# screenshot, which they lie over.
read -ra name_box <<<"$(middle tabl.Text1 "${entry_client[0]}" "${entry_client[1]}")"
read -ra entry_ok <<<"$(middle tabl.Command1 "${entry_client[0]}" "${entry_client[1]}")"
read -ra view_ok <<<"$(middle tabl2.Command1 "${view_client[0]}" "${view_client[1]}")"
over_main() {
    local x y w h
    read -r x y w h <<<"${rect[$1]}"
    echo "$((view_client[0] - client[0] + x)) $((view_client[1] - client[1] + y)) $w $h"
}
view_name="ink $(over_main tabl2.Label1)"
view_level="ink $(over_main tabl2.Label2)"

if [ "$case_name" = record ]; then
    # A game whose mines the case knows: every level of it lays the same ones.
    seconds=$("$facts" known-game) || fail "game_facts knows no game"
    read -ra known_mines <<<"$("$facts" "mines $seconds")"
    start_game "$seconds"
elif [ "$case_name" = layout ]; then
    # Two layouts, as a Russian player has them; Alt+Shift, then Caps Lock, switches between them.
    setxkbmap -layout us,ru -option grp:alt_shift_toggle || fail "setxkbmap could not set two layouts"
    start_game "$("$facts" mine-on-start)"
else
    start_game
fi

case $case_name in
layout)
    # A mine on the start cell, under the smiley: a step, even in place, costs a life and changes the window.
    keys_to "$main" F2
    expect_screen "F2: the smiley on the start, the exit shown, every label" "1 1 1 1 1 1 1 1" \
        "$(player_at 1)" "$exit_at" "${labels[@]}"
    whole="sum 0 0 ${client[2]} ${client[3]}"
    before=$(look "$whole")
    # What X sends for the switch that completes it is no key of the game's: the second key of Alt+Shift, and a
    # Caps Lock that only switches.
    xdotool windowfocus --sync "$main"
    xdotool keydown Alt_L keydown Shift_L keyup Shift_L keyup Alt_L
    setxkbmap -layout us,ru -option '' -option grp:caps_toggle || fail "setxkbmap could not make Caps Lock switch"
    xdotool key 66  # the Caps Lock key, by its key code: its keysym is ISO_Next_Group now
    sleep 0.5
    [ "$(look "$whole")" = "$before" ] || fail "a layout switch changed the window: a step, a life lost"
    # Shift alone is a step in place, onto the mine: the same keys would have shown it.
    setxkbmap -layout us -option '' || fail "setxkbmap could not go back to one layout"
    life="sum ${rect[game.life]}"
    lives=$(look "$life")
    keys_to "$main" shift
    for _ in $(seq 12); do
        [ "$(look "$life")" = "$lives" ] || break
        sleep 0.2
    done
    [ "$(look "$life")" != "$lives" ] || fail "Shift alone left the lives as they were: no mine on the start cell"
    keys_to "$main" ctrl+q
    expect_exit
    ;;
start)
    # The window as it opens: the bare field, every label hidden.
    grid=()
    # The field's lines, a cell's width apart, each as long as the field: a dark pixel all along.
    read -r fx fy fw fh <<<"$field"
    read -r cell1 _ <<<"${player_place[1]}"
    read -r cell2 _ <<<"${player_place[2]}"
    grid=() lines=""
    for ((k = 0; k * (cell2 - cell1) < fw; k++)); do
        grid+=("dark $((fx + (cell2 - cell1) * k)) $fy 1 $fh" "dark $fx $((fy + (cell2 - cell1) * k)) $fw 1")
        lines+="$fh $fw "
    done
    whole="sum 0 0 ${client[2]} ${client[3]}"
    expect_screen "the window as it opens" "1 ${lines}0 0 0 0 0 0 0 0 0" \
        "pic field $fx $fy" "${grid[@]}" "$exit_at" "$(player_at 1)" "${labels[@]}" "count $red $field"
    before=$(look "$whole")
    # F1 is the help item's shortcut and does nothing: a key that reached the game would end it now, at 0 lives.
    keys_to "$main" F1
    sleep 0.5
    if xdotool search --onlyvisible --name '^Конец игры$' >/dev/null 2>&1; then fail "F1 ended the game"; fi
    [ "$(look "$whole")" = "$before" ] || fail "F1 changed the window"
    # Ctrl, Alt and Super pressed alone are the first half of a shortcut, not a step.
    keys_to "$main" ctrl alt super
    sleep 0.5
    if xdotool search --onlyvisible --name '^Конец игры$' >/dev/null 2>&1; then fail "a modifier alone ended the game"; fi
    [ "$(look "$whole")" = "$before" ] || fail "a modifier alone changed the window"
    # Any other key before the first new game is a step with no lives left, Shift as well.
    keys_to "$main" shift
    answer '^Конец игры$'
    keys_to "$main" ctrl+q
    expect_exit
    [ ! -e "$data/trempal" ] || fail "the winners' table was written"
    # Ctrl+Q as the very first keys ends the program at once, with no game over before it.
    start_game
    keys_to "$main" ctrl+q
    expect_exit
    [ ! -e "$data/trempal" ] || fail "the winners' table was written"
    ;;
level)
    new_game_with_a_way_out
    complete_level
    # A new game hides the mines the double click showed; the next double click shows only the new ones.
    show_mines
    keys_to "$main" F2
    expect_screen "F2 after the double click: the smiley on the start, no mine shown" "1 0" "$(player_at 1)" \
        "count $red $field"
    show_mines
    keys_to "$main" ctrl+q
    expect_exit
    [ ! -e "$data/trempal" ] || fail "the winners' table was written"
    ;;
record)
    known_new_game
    complete_level
    expect_known_mines
    lose_every_life
    answer '^Конец игры$'
    # Level 2 beats the missing table's level 1: "Победа" takes a name.
    entry=$(wait_window '^Победа$')
    xdotool windowfocus --sync "$entry"
    xdotool mousemove "${name_box[@]}" click 1
    xdotool type --delay 60 'Ёжик Ив'
    xdotool mousemove "${entry_ok[@]}" click 1
    no_window '^Победа$'
    expect_file rec.txt '2\r\n'
    expect_file reco.txt 'Ёжик Ив\r\n'
    # The winner view shows them; after a reset it shows a blank name and level 1.
    choose Меню Down Down Right Return
    wait_window '^Победитель$' >/dev/null
    expect_screen "the winner view" "1 1" "$view_name" "$view_level"
    xdotool mousemove "${view_ok[@]}" click 1
    no_window '^Победитель$'
    choose Меню Down Down Right Down Return
    expect_file rec.txt '1\r\n'
    expect_file reco.txt ' \r\n'
    choose Меню Down Down Right Return
    wait_window '^Победитель$' >/dev/null
    expect_screen "the winner view after a reset" "0 1" "$view_name" "$view_level"
    choose Справка Down Down Return
    answer '^О программе\.\.\.$'
    keys_to "$main" ctrl+q
    expect_exit
    expect_file rec.txt '1\r\n'
    expect_file reco.txt ' \r\n'
    ;;
*)
    fail "no case $case_name"
    ;;
esac
echo "PASS ($case_name)"
