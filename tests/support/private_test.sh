#!/bin/bash
# tests/support/private.py leaves nothing of what a script started or made, whichever way the script ends: through
# to its end, with a failing status, on ^C, and at its deadline while a command hangs in the foreground. Each case's
# script starts a child and a daemon that leaves it, on the machine's Xvfb and bus, which must run in its private
# folders too, says what they are, and ends so.
set -u
private=$(cd "$(dirname "$0")" && pwd)/private.py
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is missing (tools/install-deps installs it)"; exit 77; }
command -v dbus-daemon >/dev/null || { echo "SKIP: dbus-daemon is missing (tools/install-deps installs it)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

cat >"$work/script.sh" <<'SCRIPT'
set -euo pipefail
how=$1 report=$2
sleep 600 &
child=$!
# A daemon: its parent gone at once, it is left to the machine.
(setsid sleep 600 &)
# The servers are the machine's own children; the server's socket by its inode and change time, since another
# test's server may take the display number next.
servers=$(ps -o pid=,comm= --ppid "$PPID" | awk '$2 == "Xvfb" || $2 == "dbus-daemon" { print $1 }' | tr '\n' ' ')
for _ in $(seq 50); do
    daemon=$(ps -o pid=,args= --ppid "$PPID" | awk '$2 == "sleep" { print $1 }')
    [ -z "$daemon" ] || break
    sleep 0.02
done
[ -n "$daemon" ] && [ "$(echo "$servers" | wc -w)" -eq 2 ] && [ -d "$HOME" ] && [ "$HOME" = "$TREMPAL_PRIVATE/home" ]
# The servers run in the private folders too, and so do the services the bus starts, which keep files there.
for server in $servers; do tr '\0' '\n' <"/proc/$server/environ" | grep -qx "HOME=$HOME"; done
socket=$(stat -c %i-%Z.%z "/tmp/.X11-unix/X${DISPLAY#:}" | tr ' ' _)
echo "${DISPLAY#:} $TREMPAL_PRIVATE $child $daemon $socket $servers" >"$report.new"
mv "$report.new" "$report"
case $how in
end) ;;
failure) exit 3 ;;
interrupt | deadline) sleep 600 ;;
esac
SCRIPT

for how in end failure interrupt deadline; do
    rm -f "$work/report"
    deadline=100
    [ "$how" != deadline ] || deadline=1
    setsid /usr/bin/python3 "$private" --x --bus --deadline="$deadline" bash "$work/script.sh" "$how" "$work/report" \
        2>"$work/err" &
    machine=$!
    if [ "$how" = interrupt ]; then
        for _ in $(seq 100); do [ -e "$work/report" ] && break; sleep 0.05; done
        # ^C: the terminal's SIGINT to every process of the group.
        kill -INT -- "-$machine" 2>/dev/null
    fi
    status=0
    wait "$machine" || status=$?
    read -r display folder child daemon socket servers <"$work/report" 2>/dev/null ||
        { echo "FAIL: $how: the script said nothing"; cat "$work/err"; failures=$((failures + 1)); continue; }
    left=()
    case $how in
    end) [ "$status" -eq 0 ] || left+=("status $status") ;;
    failure) [ "$status" -eq 3 ] || left+=("status $status, not the script's 3") ;;
    *) [ "$status" -ne 0 ] || left+=("status 0") ;;
    esac
    for pid in "$child" "$daemon" $servers; do kill -0 "$pid" 2>/dev/null && left+=("process $pid"); done
    [ "$(stat -c %i-%Z.%z "/tmp/.X11-unix/X$display" 2>/dev/null | tr ' ' _)" = "$socket" ] &&
        left+=("the socket of display :$display")
    [ -e "/tmp/.X$display-lock" ] && grep -qw "$(echo "$servers" | cut -d' ' -f1)" "/tmp/.X$display-lock" &&
        left+=("a lock of display :$display")
    [ -e "$folder" ] && left+=("$folder")
    if [ "${#left[@]}" -eq 0 ]; then
        echo "ok: $how: status $status, nothing left of display :$display, the bus, the child, the daemon or $folder"
    else
        echo "FAIL: $how: left ${left[*]}"
        cat "$work/err"
        failures=$((failures + 1))
        for pid in "$child" "$daemon" $servers; do kill "$pid" 2>/dev/null; done
    fi
done
[ "$failures" -eq 0 ]
