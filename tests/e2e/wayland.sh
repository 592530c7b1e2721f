#!/bin/bash
# The built game natively on Wayland: a private weston, drawn as a window on a private Xvfb so that xdotool can type
# into it, runs the game with no X display named; F2 shows the smiley, an arrow moves it (or a mine sends it back and
# shows), Ctrl+Q ends the game with status 0. Exits 77 (skipped) when a tool is missing.
# usage: wayland.sh TREMPAL
set -euo pipefail
trempal=$1

for tool in Xvfb weston xdotool xwininfo import convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (tools/install-deps installs it)"
        exit 77
    fi
done

work=$(mktemp -d)
chmod 700 "$work"
xvfb="" weston="" game=""
finish() {
    local status=$?
    for pid in $game $weston $xvfb; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
    exit "$status"
}
trap finish EXIT

fail() {
    echo "FAIL (wayland): $*" >&2
    for log in "$work/xvfb.log" "$work/weston.log" "$work/trempal.log"; do
        [ -s "$log" ] && { echo "--- $(basename "$log"):"; tail -n 20 "$log"; } >&2
    done
    exit 1
}

# An X display from 150 to 169, clear of the other end-to-end cases' ranges, that no other server holds.
for n in $(seq 150 169); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 800x640x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
        [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")" = "$xvfb" ] && xwininfo -root -display ":$n" >/dev/null 2>&1 &&
            break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$xvfb" 2>/dev/null; then export DISPLAY=":$n"; break; fi
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
done
[ -n "$xvfb" ] || fail "no display from :150 to :169 was free for Xvfb"

export XDG_RUNTIME_DIR=$work
weston --backend=x11-backend.so --width=800 --height=600 --socket=trempal --idle-time=0 >"$work/weston.log" 2>&1 &
weston=$!
for _ in $(seq 100); do [ -S "$work/trempal" ] && break; sleep 0.1; done
[ -S "$work/trempal" ] || fail "weston opened no socket"
output=$(xwininfo -root -tree | awk '/"Weston Compositor/ { print $1; exit }')
[ -n "$output" ] || fail "no weston window on $DISPLAY"

# Only Wayland is named: the game must find it, and Qt's plugin for it, by itself.
mkdir -p "$work/data"
# Under LeakSanitizer the game's leaks are unwound slowly: the one block that Qt's Wayland plugin leaves through EGL
# is known by the plugin's frames alone (tools/lsan.supp).
env -u DISPLAY -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS WAYLAND_DISPLAY=trempal \
    XDG_DATA_HOME="$work/data" ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS:fast_unwind_on_malloc=0"} \
    "$trempal" >"$work/trempal.log" 2>&1 &
game=$!

# Pixels of one colour in a screenshot of weston's output, and the box around them: "COUNT WxH+X+Y".
colour() {
    import -window "$output" "$work/shot.png"
    convert "$work/shot.png" -fill black +opaque "$1" -fill white -opaque "$1" -format '%[fx:int(mean*w*h+0.5)] %@\n' info: 2>/dev/null
}
# Waits up to 5 s for `colour COLOUR` to pass the test TEST ("$count" and "$box" set), or fails saying WHAT.
count="" box=""
wait_for() {
    local what=$1 rgb=$2 test=$3
    for _ in $(seq 25); do
        read -r count box < <(colour "$rgb")
        eval "$test" && return 0
        kill -0 "$game" 2>/dev/null || fail "the game ended: $what"
        sleep 0.2
    done
    fail "$what: $count pixels of $rgb in $box"
}

# The field's 49 white cells of 32 × 32 pixels, and the rest of the screen's white beside them.
wait_for "the field shows" '#FFFFFF' '[ "$count" -ge 50176 ]'
# The pointer out of the way, in weston's corner; the keys go to weston's window and on to the game.
xdotool mousemove --window "$output" 795 595
xdotool windowfocus --sync "$output"
wait_for "no smiley before a new game" '#FFFF00' '[ "$count" -eq 0 ]'
# Weston gives the game's window the keyboard once its own shell is up, which under load can come after the window
# shows (seen in a full run: F2 reached nothing). So F2 again until the smiley shows: each is a new game's start.
for _ in $(seq 5); do
    xdotool key F2
    for _ in $(seq 10); do
        read -r count box < <(colour '#FFFF00')
        [ "$count" -eq 408 ] && break 2
        kill -0 "$game" 2>/dev/null || fail "the game ended: F2"
        sleep 0.2
    done
done
[ "$count" -eq 408 ] || fail "F2 shows the smiley's 408 yellow pixels: $count pixels of #FFFF00 in $box"
start=$box
xdotool key Right
read -r x y <<<"$(echo "$start" | sed 's/.*+\([0-9]*\)+\([0-9]*\)$/\1 \2/')"
moved="${start%%+*}+$((x + 33))+$y"
for _ in $(seq 25); do
    read -r count box < <(colour '#FFFF00')
    [ "$count" -eq 408 ] && [ "$box" = "$moved" ] && break
    read -r red _ < <(colour '#800000')
    [ "$count" -eq 408 ] && [ "$box" = "$start" ] && [ "$red" -eq 192 ] && { echo "a mine on cell 2 sent the smiley back"; break; }
    sleep 0.2
done
[ "$box" = "$moved" ] || [ "$box" = "$start" ] || fail "the arrow: the smiley at $box, not $moved"
[ "$box" != "$start" ] || [ "${red:-0}" -eq 192 ] || fail "the arrow changed nothing"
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
