# Waiting for a window on the X display by its title, for the scripts that drive the game with xdotool (sourced).
#
#   shown_window PATTERN [SECONDS]   prints the id of the first shown window whose title matches, waited for up to
#                                    SECONDS (20); fails when none came up
#   no_window_shown PATTERN [SECONDS]  waits up to SECONDS (10) until no shown window's title matches; fails when
#                                    one stays

shown_window() {
    local id n
    for ((n = ${2:-20} * 10; n > 0; n--)); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
        [ -z "$id" ] || { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

no_window_shown() {
    local n
    for ((n = ${2:-10} * 10; n > 0; n--)); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}
