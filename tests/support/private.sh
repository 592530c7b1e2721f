# A private machine for a script that starts the game, sourced by it (bash): folders of its own, an X server that
# picks its own display, and a clean environment to run the game in; all of it gone when the script exits, on
# success, failure, a signal or its own deadline.
#
#   private_x [WxHxD]        starts Xvfb on a display it chooses (-displayfd), exports DISPLAY
#   private_track PID        a process of the script's to end (SIGTERM, then wait) when it exits, the last first
#   private_untrack PID      one the script has waited for itself
#   private_on_exit COMMAND  a command to run first when the script exits, before its processes are ended
#   private_deadline SECONDS ends the script with status 1, cleaned up, after that long: before CTest's timeout,
#                            whose SIGKILL would leave the server's socket and the script's folder behind
#   in_private [VAR=VALUE...] COMMAND...
#                            runs a command with nothing of the caller's environment but PATH and the sanitizers'
#                            options (LeakSanitizer's to unwind in full): HOME, XDG_RUNTIME_DIR, XDG_DATA_HOME,
#                            XDG_CONFIG_HOME and XDG_CACHE_HOME under $private, no session bus (so no desktop's
#                            screen-reader switch), DISPLAY when set (private_x sets it), and what is given
#   private_start LOG [VAR=VALUE...] COMMAND...
#                            the same in the background, its output in LOG, tracked; sets private_started, its PID
#   private_wine PREFIX      Wine's environment for a prefix of the script's (made if missing), with no debug output,
#                            no Mono or Gecko and the server's folder in the script's TMPDIR; its server ended, and
#                            its folder gone, when the script exits
#
# Sets `private`, the scratch folder, with home/, runtime/, data/, config/ and cache/ in it.

private=$(mktemp -d "${TMPDIR:-/tmp}/trempal-private-XXXXXX")
mkdir -m 700 "$private/home" "$private/runtime" "$private/data" "$private/config" "$private/cache"
private_pids=()
private_xvfb=""
private_watchdog=""
private_exit_commands=()

private_track() { private_pids+=("$1"); }
private_on_exit() { private_exit_commands+=("$*"); }
private_untrack() {
    local i
    for i in "${!private_pids[@]}"; do [ "${private_pids[i]}" != "$1" ] || unset 'private_pids[i]'; done
}

# SIGTERM, sent again every half second until the process has ended, and its end waited for. A SIGTERM can be
# missed: by a child that bash has forked but not yet turned into its program, and by an X server that gets it just
# before it waits for clients, with nobody to wake it then.
private_end() {
    local n=0 stat
    kill "$1" 2>/dev/null || return 0
    # Until it has ended: a child of the script's then waits, a zombie, to be reaped. Read without a subshell,
    # whose own end bash would take for one of these.
    while read -r stat 2>/dev/null <"/proc/$1/stat" && stat=${stat##*) } && [[ $stat != Z* ]]; do
        sleep 0.1
        n=$((n + 1))
        [ $((n % 5)) -ne 0 ] || kill "$1" 2>/dev/null || true
    done
    wait "$1" 2>/dev/null || true
}

# Ends what the script started, the last first, the X server after its clients, then removes the folder.
private_finish() {
    local status=$? i pid
    # A second signal, the watchdog's or the caller's, must not cut the cleaning short.
    trap - EXIT
    trap '' INT TERM HUP
    if [ -n "$private_watchdog" ]; then
        kill "$private_watchdog" 2>/dev/null || true
        wait "$private_watchdog" 2>/dev/null || true
    fi
    for ((i = 0; i < ${#private_exit_commands[@]}; i++)); do
        eval "${private_exit_commands[i]}" || true
    done
    for ((i = ${#private_pids[@]} - 1; i >= 0; i--)); do
        pid=${private_pids[i]:-}
        [ -n "$pid" ] || continue
        private_end "$pid"
    done
    # SIGTERM alone: the server then removes its socket as it exits. Choosing its display by the sockets it can
    # bind, it takes no lock file, so none is left behind and a stale one of another server is in nobody's way.
    [ -z "$private_xvfb" ] || private_end "$private_xvfb"
    rm -rf "$private"
    exit "$status"
}
trap private_finish EXIT
trap 'exit 1' INT TERM HUP

private_deadline() {
    # A watchdog that ends the script when its sleep runs out, and its sleep with itself when the script ends it.
    # The script's own children get SIGTERM too: bash runs its trap only once the command in the foreground is
    # done, and one that hangs would hold it until CTest's SIGKILL.
    (
        trap 'kill "$nap" 2>/dev/null; exit 0' TERM
        sleep "$1" &
        nap=$!
        wait "$nap" || exit 0
        echo "$(basename "$0"): no end after $1 s" >&2
        # Again while the script runs: a child it started after one look is ended by the next.
        while kill -TERM $$ $(ps -o pid= --ppid $$ | grep -vwx " *$BASHPID") 2>/dev/null; do
            sleep 1 &
            nap=$!
            wait "$nap" || exit 0
        done
    ) &
    private_watchdog=$!
}

private_x() {
    local screen=${1:-1024x768x24} n
    # -noreset: a server that resets when its last client leaves refuses the next one for a moment.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$private/display" 2>"$private/xvfb.log" &
    private_xvfb=$!
    for _ in $(seq 200); do
        [ -s "$private/display" ] && break
        kill -0 "$private_xvfb" 2>/dev/null || break
        sleep 0.05
    done
    n=$(head -n 1 "$private/display" 2>/dev/null)
    if [ -z "$n" ]; then
        echo "Xvfb gave no display:" >&2
        cat "$private/xvfb.log" >&2
        exit 1
    fi
    export DISPLAY=":$n"
}

# The environment of in_private, into the array private_env.
private_environment() {
    private_env=(PATH="$PATH" LANG=C.UTF-8 HOME="$private/home" XDG_RUNTIME_DIR="$private/runtime"
        XDG_DATA_HOME="$private/data" XDG_CONFIG_HOME="$private/config" XDG_CACHE_HOME="$private/cache"
        DBUS_SESSION_BUS_ADDRESS="unix:path=$private/runtime/no-bus")
    local name
    for name in DISPLAY ASAN_OPTIONS UBSAN_OPTIONS; do
        [ -z "${!name:-}" ] || private_env+=("$name=${!name}")
    done
    # What a script starts runs briefly: LeakSanitizer can unwind every allocation in full, through the libraries
    # built without frame pointers, so that a suppression sees the library's own frames (tools/lsan.supp).
    [ -z "${LSAN_OPTIONS:-}" ] || private_env+=("LSAN_OPTIONS=$LSAN_OPTIONS:fast_unwind_on_malloc=0")
}

in_private() {
    private_environment
    env -i "${private_env[@]}" "$@"
}

private_start() {
    local log=$1
    shift
    private_environment
    # A simple command, so that $! is the program itself and not a shell around it.
    env -i "${private_env[@]}" "$@" >"$log" 2>&1 &
    private_started=$!
    private_track "$private_started"
}

private_wine() {
    export WINEPREFIX=$1 WINEDEBUG=-all
    # No Mono or Gecko: nothing here needs them, and their installers would stop the boot to ask.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir -p "$WINEPREFIX"
    mkdir -p -m 700 "$private/tmp"
    # Wine's server keeps its socket in a folder under TMPDIR, and the tests their scratch files: all in the script's
    # own. Debian's Wine 10 aborts at any TMPDIR ("free(): invalid pointer"); with this Wine TMPDIR stays unset, and
    # the folder that its server makes in /tmp, named in the prefix's file "wineserver", goes at the end.
    local status=0
    { (TMPDIR="$private/tmp" LIBC_FATAL_STDERR_=1 exec wineserver -k); } 2>/dev/null || status=$?
    if [ "$status" -lt 128 ]; then export TMPDIR="$private/tmp"; else unset TMPDIR; fi
    private_on_exit private_wine_end
}

private_wine_end() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    local folder
    folder=$(cat "$WINEPREFIX/wineserver" 2>/dev/null) || return 0
    if [[ $folder =~ ^wine-[A-Za-z0-9]{6}$ ]]; then rm -rf "/tmp/$folder"; fi
}
