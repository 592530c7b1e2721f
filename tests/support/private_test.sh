#!/bin/bash
# tests/support/private.sh leaves nothing of what a script started or made, whichever way the script ends: through
# to its end, on a failing command, on SIGTERM (as ^C or a killed run sends it), and at its own deadline while a
# command hangs in the foreground. Each case's script starts Xvfb and a child, says what they are, and ends so;
# where Wine is installed, a script that also starts a Wine server leaves neither it nor its folder.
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
server="- -"
if [ "$how" = wine ]; then
    private_wine "$private/wine"
    wineserver -p
    # Its folder, server-DEVICE-INODE of the prefix in hexadecimal, in a folder under TMPDIR or /tmp.
    server=$(find "${TMPDIR:-/tmp}" -mindepth 2 -maxdepth 2 -type d \
        -name "$(printf 'server-%s-%x' "$(stat -c %D "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")")
    [ -n "$server" ] || { echo "no Wine server's folder" >&2; exit 1; }
    # The server works in its folder.
    for cwd in /proc/[0-9]*/cwd; do [ "$(readlink "$cwd")" != "$server" ] || server_pid=$(basename "$(dirname "$cwd")"); done
    [ -n "${server_pid:-}" ] || { echo "no Wine server in $server" >&2; exit 1; }
    server="$server $server_pid"
fi
# The server's socket by its inode and change time: another test's server may take the display number next.
echo "${DISPLAY#:} $private $private_started $private_xvfb $(stat -c %i-%Z.%z "/tmp/.X11-unix/X${DISPLAY#:}" | tr ' ' _) $server" >"$report"
case $how in
end | wine) ;;
failure) false ;;
signal) kill -TERM $$; sleep 600 & wait $! ;;
deadline) sleep 600 ;;
esac
SCRIPT

cases=(end failure signal deadline)
if command -v wineserver >/dev/null; then cases+=(wine); else echo "skipped: wine: Wine is not installed"; fi
for how in "${cases[@]}"; do
    rm -f "$work/report"
    status=0
    bash "$work/script.sh" "$here" "$how" "$work/report" 2>"$work/err" || status=$?
    read -r display folder child xvfb socket server server_pid <"$work/report" || { echo "FAIL: $how: the script said nothing"; cat "$work/err"; failures=$((failures + 1)); continue; }
    left=()
    case $how in end | wine) [ "$status" -eq 0 ] || left+=("status $status") ;; *) [ "$status" -ne 0 ] || left+=("status 0") ;; esac
    # The server's folder, and with Debian's Wine 10 the folder around it in /tmp.
    [ "$server" = - ] || { [ -e "$server" ] && left+=("$server"); [ -e "$(dirname "$server")" ] && [[ $(dirname "$server") == /tmp/wine-* ]] && left+=("$(dirname "$server")"); }
    # Wine's server, told to end, may still be on its way out for a moment.
    for _ in $(seq 50); do [ "$server_pid" != - ] && kill -0 "$server_pid" 2>/dev/null || break; sleep 0.1; done
    for pid in "$child" "$xvfb" ${server_pid#-}; do kill -0 "$pid" 2>/dev/null && left+=("process $pid"); done
    [ "$(stat -c %i-%Z.%z "/tmp/.X11-unix/X$display" 2>/dev/null | tr ' ' _)" = "$socket" ] &&
        left+=("the socket of display :$display")
    [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$display-lock")" = "$xvfb" ] && left+=("a lock of display :$display")
    [ -e "$folder" ] && left+=("$folder")
    if [ "${#left[@]}" -eq 0 ]; then
        echo "ok: $how: status $status, nothing left of display :$display, its child$([ "$server" = - ] || echo ", Wine's server $server_pid, $server") or $folder"
    else
        echo "FAIL: $how: left ${left[*]}"
        cat "$work/err"
        failures=$((failures + 1))
        for pid in "$child" "$xvfb" ${server_pid#-}; do kill "$pid" 2>/dev/null; done
    fi
done
[ "$failures" -eq 0 ]
