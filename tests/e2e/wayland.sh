#!/bin/bash
# The built game natively on Wayland: a private weston, drawn as a window on a private Xvfb so that xdotool can type
# into it, runs the game with no X display named; F2 shows the smiley, an arrow moves it (or a mine sends it back and
# shows), Ctrl+Q ends the game with status 0. Exits 77 (skipped) when a tool is missing.
# usage: wayland.sh TREMPAL FACTS ASSETS; FACTS is game_facts, which tells how far a step moves the smiley, and
# ASSETS holds the pictures, whose colours the screenshots count.
set -euo pipefail
[ "${TREMPAL_PRIVATE_PID:-}" = $$ ] || exec /usr/bin/python3 "$(dirname "$0")/../support/private.py" --x=800x640x24 \
    --deadline=100 --needs=weston --needs=xdotool --needs=xwininfo --needs=import bash "$0" "$@"
trempal=$1
facts=$2
assets=$3
screen=("/usr/bin/python3" "$(dirname "$0")/../support/screen.py" --pictures="$assets")
work=$TREMPAL_PRIVATE
width=800 height=600
game=""

fail() {
    echo "FAIL (wayland): $*" >&2
    for log in "$work/xvfb.log" "$work/weston.log" "$work/trempal.log"; do
        # but for the protocol's lines
        [ -s "$log" ] && { echo "--- $(basename "$log"):"; grep -vE '^\[ *[0-9]+\.[0-9]+\]' "$log" | tail -n 20; } >&2
    done
    exit 1
}

# Weston's socket in the private runtime folder, where the game looks for it. Its own clients, the desktop shell
# among them, write their side of the Wayland protocol to its log (WAYLAND_DEBUG=client, which weston itself, a
# server, does not read).
WAYLAND_DEBUG=client weston --backend=x11-backend.so --width=$width --height=$height \
    --socket=trempal --idle-time=0 >"$work/weston.log" 2>&1 &
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/trempal" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/trempal" ] || fail "weston opened no socket"
# The shell hands the keyboard to the window that comes up after it, and takes it from one that came before: the
# game starts once the shell has told weston it is ready.
for _ in $(seq 100); do grep -q 'desktop_ready()' "$work/weston.log" && break; sleep 0.1; done
grep -q 'desktop_ready()' "$work/weston.log" || fail "weston's desktop shell never said it was ready"
output=$(xwininfo -root -tree | awk '/"Weston Compositor/ { print $1; exit }')
[ -n "$output" ] || fail "no weston window on $DISPLAY"

# Only Wayland is named: the game must find it, and Qt's plugin for it, by itself.
# The client's side of the Wayland protocol goes to its log (WAYLAND_DEBUG): the keyboard's arrival there is the
# sign that weston has given the window the keyboard.
env -u DISPLAY WAYLAND_DISPLAY=trempal WAYLAND_DEBUG=client "$trempal" >"$work/trempal.log" 2>&1 &
game=$!

# Pixels of one colour in a screenshot of weston's output, and the box around them: "COUNT WxH+X+Y".
colour() {
    "${screen[@]}" --window="$output" "count $1 0 0 $width $height" "box $1" | paste -sd ' '
}
# Waits up to 15 s for `colour COLOUR` to pass the test TEST ("$count" and "$box" set), or fails saying WHAT: a
# sanitized build on two busy cores has been seen to take more than 5 s to draw the new game.
count="" box=""
wait_for() {
    local what=$1 rgb=$2 test=$3
    for _ in $(seq 75); do
        read -r count box < <(colour "$rgb")
        eval "$test" && return 0
        kill -0 "$game" 2>/dev/null || fail "the game ended: $what"
        sleep 0.2
    done
    fail "$what: $count pixels of $rgb in $box"
}

# The field's white cells, and the rest of the screen's white beside them.
# What a screenshot must show, counted in the pictures themselves, and a step's length from the game's own layout.
read -r field_white smiley_yellow mine_red < <("${screen[@]}" "count FFFFFF field" "count FFFF00 player" \
    "count 800000 mine" | paste -sd ' ')
{ read -r x1 _; read -r x2 _; } < <("$facts" "player 1 96" "player 2 96")
step=$((x2 - x1))
wait_for "the field shows" FFFFFF '[ "$count" -ge $field_white ]'
# The pointer out of the way, in weston's corner; the keys go to weston's window and on to the game.
xdotool mousemove --window "$output" $((width - 5)) $((height - 5))
xdotool windowfocus --sync "$output"
wait_for "no smiley before a new game" FFFF00 '[ "$count" -eq 0 ]'
# A key before weston has given the game's window the keyboard reaches nothing: F2 goes once the keyboard has
# entered one of the game's surfaces.
for _ in $(seq 100); do
    grep -qE 'wl_keyboard[@#][0-9]+\.enter\(' "$work/trempal.log" && break
    kill -0 "$game" 2>/dev/null || fail "the game ended before it had the keyboard"
    sleep 0.1
done
grep -qE 'wl_keyboard[@#][0-9]+\.enter\(' "$work/trempal.log" || fail "weston never gave the game the keyboard"
xdotool key F2
wait_for "F2 shows the smiley's $smiley_yellow yellow pixels" FFFF00 '[ "$count" -eq $smiley_yellow ]'
start=$box
xdotool key Right
read -r x y <<<"$(echo "$start" | sed 's/.*+\([0-9]*\)+\([0-9]*\)$/\1 \2/')"
moved="${start%%+*}+$((x + step))+$y"
for _ in $(seq 25); do
    read -r count box < <(colour FFFF00)
    [ "$count" -eq "$smiley_yellow" ] && [ "$box" = "$moved" ] && break
    read -r red _ < <(colour 800000)
    [ "$count" -eq "$smiley_yellow" ] && [ "$box" = "$start" ] && [ "$red" -eq "$mine_red" ] && { echo "a mine on cell 2 sent the smiley back"; break; }
    sleep 0.2
done
[ "$box" = "$moved" ] || [ "$box" = "$start" ] || fail "the arrow: the smiley at $box, not $moved"
[ "$box" != "$start" ] || [ "${red:-0}" -eq "$mine_red" ] || fail "the arrow changed nothing"
# Ctrl held a moment before Q: weston takes the modifiers from X with each key, and a Q sent in the same instant
# can arrive as a plain Q.
xdotool keydown ctrl
sleep 0.3
xdotool key q
xdotool keyup ctrl
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "Ctrl+Q did not end the game"
status=0
wait "$game" || status=$?
game=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "PASS (wayland): the game ran natively on weston; F2, Right and Ctrl+Q as on X"
