# Wine for a script of the Windows suite inside the private machine (tests/support/private.py), sourced by it (bash).
#
#   wine_private PREFIX  exports Wine's environment for a prefix of the script's (made if missing): no debug output,
#                        no Mono or Gecko, and TMPDIR in the machine's folder, where Wine's server keeps its socket
#                        and the tests their scratch files
#   wine_end             ends Wine's server and removes its folder, for the script's EXIT trap
#
# Debian's Wine 10 aborts at any TMPDIR ("free(): invalid pointer"). With a Wine that does, TMPDIR stays unset and
# its server makes its folder in /tmp, named in the prefix's file "wineserver", which wine_end removes.

wine_private() {
    export WINEPREFIX=$1 WINEDEBUG=-all
    # No Mono or Gecko: nothing here needs them, and their installers would stop the boot to ask.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir -p "$WINEPREFIX"
    mkdir -p -m 700 "$TREMPAL_PRIVATE/tmp"
    local status=0
    { (TMPDIR="$TREMPAL_PRIVATE/tmp" LIBC_FATAL_STDERR_=1 exec wineserver -k); } 2>/dev/null || status=$?
    if [ "$status" -lt 128 ]; then export TMPDIR="$TREMPAL_PRIVATE/tmp"; else unset TMPDIR; fi
}

wine_end() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    local folder
    folder=$(cat "$WINEPREFIX/wineserver" 2>/dev/null) || return 0
    if [[ $folder =~ ^wine-[A-Za-z0-9]{6}$ ]]; then rm -rf "/tmp/$folder"; fi
}
