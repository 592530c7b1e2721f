#!/bin/bash
# tests/support/private.sh leaves nothing of what a script started or made, whichever way the script ends: through
# to its end, on a failing command, on SIGTERM (as ^C or a killed run sends it), and at its own deadline while a
# command hangs in the foreground. Each case's script starts Xvfb and a child, says what they are, and ends so.
set -u
here=$(cd "$(dirname "$0")" && pwd)
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is missing (tools/install-deps installs it)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

cat >"$work/script.sh" <<'SCRIPT'
set -euo pipefail
. "$1/private.sh"
how=$2 report=$3
[ "$how" != deadline ] || private_deadline 1
private_x
private_start "$private/child.log" sleep 600
# The server's socket by its inode and change time: another test's server may take the display number next.
echo "${DISPLAY#:} $private $private_started $private_xvfb $(stat -c %i-%Z.%z "/tmp/.X11-unix/X${DISPLAY#:}" | tr ' ' _)" >"$report"
case $how in
end) ;;
failure) false ;;
signal) kill -TERM $$; sleep 600 & wait $! ;;
deadline) sleep 600 ;;
esac
SCRIPT

for how in end failure signal deadline; do
    rm -f "$work/report"
    status=0
    bash "$work/script.sh" "$here" "$how" "$work/report" 2>"$work/err" || status=$?
    read -r display folder child xvfb socket <"$work/report" || { echo "FAIL: $how: the script said nothing"; failures=$((failures + 1)); continue; }
    left=()
    [ "$how" = end ] && [ "$status" -ne 0 ] && left+=("status $status")
    [ "$how" != end ] && [ "$status" -eq 0 ] && left+=("status 0")
    for pid in "$child" "$xvfb"; do kill -0 "$pid" 2>/dev/null && left+=("process $pid"); done
    [ "$(stat -c %i-%Z.%z "/tmp/.X11-unix/X$display" 2>/dev/null | tr ' ' _)" = "$socket" ] &&
        left+=("the socket of display :$display")
    [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$display-lock")" = "$xvfb" ] && left+=("a lock of display :$display")
    [ -e "$folder" ] && left+=("$folder")
    if [ "${#left[@]}" -eq 0 ]; then
        echo "ok: $how: status $status, nothing left of display :$display, its child or $folder"
    else
        echo "FAIL: $how: left ${left[*]}"
        cat "$work/err"
        failures=$((failures + 1))
        for pid in "$child" "$xvfb"; do kill "$pid" 2>/dev/null; done
    fi
done
[ "$failures" -eq 0 ]
