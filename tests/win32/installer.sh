#!/bin/bash
# The Windows Installer package under Wine, as a player installs, plays, upgrades and removes it: `machine` installs
# for every user, stores a table with the installed game, installs again, upgrades to a higher version built here
# from the same sources, refuses the older one and removes the game; `user` does the same for the player alone.
# Each run has a Wine prefix, a Wine server and an Xvfb of its own, and leaves none of them behind.
# Usage: installer.sh machine|user PACKAGE.msi TREMPAL.EXE PACKAGE_SCRIPT TREMPAL.ICO
# (exits 77, a skip, when a tool is missing)
set -euo pipefail
mode=$1 msi=$2 exe=$3 package_script=$4 icon=$5

skip() { echo "SKIP: $*"; exit 77; }
[ -n "$msi" ] || skip "no package: wixl or msitools is not installed (tools/install-deps windows installs them)"
[ -f "$msi" ] || { echo "FAILED: no package at $msi"; exit 1; }

# A folder, an Xvfb and a Wine prefix and server of this run's own (tests/support/private.py, tests/win32/wine.sh),
# all gone when it ends.
[ "${TREMPAL_PRIVATE_PID:-}" = $$ ] || exec /usr/bin/python3 "$(dirname "$0")/../support/private.py" --x=1280x1024x24 \
    --needs=wine --needs=wineserver --needs=xdotool --needs=msiinfo --needs=strings bash "$0" "$@"
work=$TREMPAL_PRIVATE
. "$(dirname "$0")/wine.sh"
wine_private "$work/wine"
game=""
finish() {
    [ -z "$game" ] || { kill "$game" 2>/dev/null; wait "$game" 2>/dev/null; }
    wine_end
}
trap finish EXIT

failures=0
check() {  # check WHAT COMMAND...: one line per check, and the test fails at the end if any did
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

# What the package says of itself.
property() { msiinfo export "$1" Property | tr -d '\r' | awk -F '\t' -v name="$2" '$1 == name { print $2 }'; }
product=$(property "$msi" ProductCode)
version=$(property "$msi" ProductVersion)
name=$(property "$msi" ProductName)
publisher=$(property "$msi" Manufacturer)
[ -n "$product" ] && [ -n "$version" ] || { echo "FAILED: the package names no product code or version"; exit 1; }
echo "package: $name $version, $product, by $publisher"

started=$SECONDS
wineboot -i >"$work/wineboot.log" 2>&1
# Xvfb has no window manager, which Wine waits for when it hides a managed window.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$work/wineboot.log" 2>&1
echo "wineboot: $((SECONDS - started)) s"

user=$(id -un)
c="$WINEPREFIX/drive_c"
profile="$c/users/$user/AppData"
case $mode in
    machine) folder="$c/Program Files/Тремпаль" ;;
    user) folder="$profile/Local/Programs/Тремпаль" ;;
    *) echo "usage: installer.sh machine|user PACKAGE.msi TREMPAL.EXE PACKAGE_SCRIPT TREMPAL.ICO"; exit 2 ;;
esac
user_menu="$profile/Roaming/Microsoft/Windows/Start Menu/Programs"
machine_menu="$c/ProgramData/Microsoft/Windows/Start Menu/Programs"
table="$profile/Roaming/trempal"
uninstall='Software\Microsoft\Windows\CurrentVersion\Uninstall'

# msiexec with a package from the build machine's root, Wine's drive Z:. Its status comes cut to 8 bits.
msiexec() {
    local action=$1 package=$2
    shift 2
    wine msiexec "$action" "Z:${package//\//\\}" /qn "$@" >>"$work/msiexec.log" 2>&1
}
# A registry key as a file, for a pipe would pass its Cyrillic through the console's code page; empty if missing.
key() {
    rm -f "$work/key.reg"
    wine reg export "$1" "Z:${work//\//\\}\\key.reg" /y >/dev/null 2>&1 || return 0
    iconv -f UTF-16 -t UTF-8 "$work/key.reg" | tr -d '\r' | tail -n +2
}
# A text value as it reads, the file's doubled backslashes made single again.
named() { sed -n "s/^\"$1\"=\"\\(.*\\)\"\$/\\1/p" | sed 's/\\\\/\\/g'; }
value() { key "$1" | named "$2"; }
# Windows Installer's own registry names a product by its code with each group's hex digits turned about.
packed() {
    local g=${1//[\{\}-]/} out="" i
    for i in 7 6 5 4 3 2 1 0 11 10 9 8 15 14 13 12; do out+=${g:i:1}; done
    for i in 16 18 20 22 24 26 28 30; do out+=${g:i+1:1}${g:i:1}; done
    echo "$out"
}
# The uninstall entry of a product: under HKCU for a per-user install on Windows, under HKLM for every other, and
# for every install under Wine 8, which writes no other.
entry() {
    local root
    for root in HKCU HKLM; do
        [ -n "$(key "$root\\$uninstall\\$1")" ] && { key "$root\\$uninstall\\$1"; return; }
    done
    return 0
}
entry_value() { entry "$1" | named "$2"; }
# The product's Start-menu shortcut: the player's own menu, or for a per-machine install the one of all users
# (Wine 8 puts every shortcut in the player's).
shortcuts() {
    local found=""
    [ -f "$user_menu/Тремпаль.lnk" ] && found="$user_menu/Тремпаль.lnk"
    [ "$mode" = machine ] && [ -f "$machine_menu/Тремпаль.lnk" ] && found="$found${found:+
}$machine_menu/Тремпаль.lnk"
    [ -z "$found" ] || echo "$found"
}
utf16_hex() { printf '%s' "$1" | iconv -t UTF-16LE | od -An -tx1 | tr -d ' \n'; }
# The shortcut starts trempal.exe in the install folder and shows the program's icon, which the package installed
# with the product.
shortcut_is_the_games() {
    local lnk=$1 product=$2 hex
    hex=$(od -An -tx1 "$lnk" | tr -d ' \n')
    [[ $hex == *"$(utf16_hex Тремпаль)"* ]] && strings -el "$lnk" | grep -qx 'trempal.exe' &&
        strings -el "$lnk" | grep -qF "C:\\windows\\Installer\\$product\\trempal.ico" &&
        cmp -s "$c/windows/Installer/$product/trempal.ico" "$icon"
}

# The install folder holds the program that was built, its licence and readme, and nothing else.
installed() {
    [ "$(cd "$folder" 2>/dev/null && ls -A | sort | tr '\n' ' ')" = "LICENSE.txt README.txt trempal.exe " ] &&
        cmp -s "$folder/trempal.exe" "$exe"
}
gone() { [ ! -e "$folder" ] && [ -z "$(shortcuts)" ] && [ -z "$(entry "$1")" ]; }
# the_entry_is PRODUCT VERSION: the name, version, publisher and icon Add or Remove Programs shows; Wine 8 writes
# no DisplayIcon, and keeps every product's icon where Windows keeps a per-machine one's.
the_entry_is() {
    local product_icon
    product_icon=$(value "HKLM\\Software\\Classes\\Installer\\Products\\$(packed "$1")" ProductIcon)
    [ "$(entry_value "$1" DisplayName)" = "Тремпаль" ] && [ "$(entry_value "$1" DisplayVersion)" = "$2" ] &&
        [ -n "$publisher" ] && [ "$(entry_value "$1" Publisher)" = "$publisher" ] &&
        [ "$product_icon" = "C:\\windows\\Installer\\$1\\trempal.ico" ]
}
one_shortcut() { [ "$(shortcuts | wc -l)" -eq 1 ] && shortcut_is_the_games "$(shortcuts)" "$1"; }
# What an install leaves, for "installing again changes nothing": the program's files with their times, so none is
# written again, and the shortcut, the icon and the registry by content, since Wine 8 writes the shortcut and the
# icon again with the same bytes, and adds the same folder once more to the list of the package's sources.
snapshot() {
    {
        find "$folder" -printf '%p %s %T@\n' 2>&1 | sort || true
        find "$user_menu" "$machine_menu" "$c/windows/Installer" -type f -exec sha256sum {} + 2>&1 | sort || true
        entry "$product"
        key "HKLM\\Software\\trempal"
        key "HKCU\\Software\\trempal"
    } >"$1"
}

# The game's window by the start of its title, waited for up to 30 s; a window by its whole title gone, up to 10 s.
. "$(dirname "$0")/../support/x_windows.sh"
window() { shown_window "^$1" 30 >/dev/null; }
closed() { no_window_shown "^$1\$"; }
start_game() { wine "$folder/trempal.exe" >"$work/game.log" 2>&1 & game=$!; }
end_game() {
    xdotool key ctrl+q
    for _ in $(seq 100); do
        kill -0 "$game" 2>/dev/null || { wait "$game" 2>/dev/null || true; game=""; return 0; }
        sleep 0.1
    done
    return 1
}
refused() { ! msiexec /i "$1"; }
table_kept() { diff -r "$work/table" "$table" >/dev/null; }

# A winners' table the game keeps across the install: at first a level below any reached, so that the first game
# over is a record the installed game stores.
mkdir -p "$table"
printf -- '-1\r\n' >"$table/rec.txt"

if [ "$mode" = machine ]; then
    # The player's own registry, which the player can write, names another folder: an install for every user
    # takes its folder from nothing there.
    wine reg add 'HKCU\Software\trempal' /v InstallFolder /d 'C:\chosen\' /f >/dev/null 2>&1
    check "a quiet per-machine install succeeds" msiexec /i "$msi"
    check "it went to Program Files and not where the player's registry says" [ ! -e "$c/chosen" ]
    wine reg delete 'HKCU\Software\trempal' /f >/dev/null 2>&1
else
    check "a quiet per-user install succeeds" msiexec /i "$msi" MSIINSTALLPERUSER=1
    check "nothing went to Program Files" [ ! -e "$c/Program Files/Тремпаль" ]
fi
check "the install folder holds the program, its licence and its readme" installed
check "the Start menu holds one «Тремпаль» that starts the program with its icon" one_shortcut "$product"
check "Add or Remove Programs lists «Тремпаль» $version by «$publisher» with its icon" the_entry_is "$product" "$version"

start_game
check "the installed program opens its window" window 'Тремпаль  v'
if [ "$mode" = machine ]; then
    # Before a new game there are no lives: the first key ends a game, and level 0 beats the table's -1.
    xdotool key Right
    check "the installed game ends a game" window 'Конец игры'
    xdotool key Return
    check "and asks for a record's name" window 'Победа'
    xdotool type --delay 50 'Tester'
    xdotool key Tab space
    check "«Победа» closes" closed 'Победа'
    check "the installed game stored its table" [ -s "$table/reco.txt" ]
fi
check "Ctrl+Q ends the installed game" end_game
cp -a "$table" "$work/table"

if [ "$mode" = machine ]; then
    snapshot "$work/before"
    check "installing the same package again succeeds" msiexec /i "$msi"
    snapshot "$work/after"
    check "and changes nothing" diff "$work/before" "$work/after"

    # A higher version, from the same sources by the same script.
    higher=$(echo "$version" | awk -F . '{ print $1 "." $2 + 1 }')
    cmake -DEXE="$exe" -DVERSION="$higher" -DOUT="$work/higher" -P "$package_script" >"$work/higher.log" 2>&1 ||
        { cat "$work/higher.log"; echo "FAILED: no package of version $higher"; exit 1; }
    newer="$work/higher/trempal-$higher-x64.msi"
    newer_product=$(property "$newer" ProductCode)
    check "version $higher is a product of its own" [ -n "$newer_product" -a "$newer_product" != "$product" ]
    check "installing version $higher over $version succeeds" msiexec /i "$newer"
    check "version $higher replaced $version in Add or Remove Programs" \
        bash -c '[ -z "$1" ] && [ -n "$2" ]' _ "$(entry "$product")" "$(entry "$newer_product")"
    check "Add or Remove Programs lists «Тремпаль» $higher" the_entry_is "$newer_product" "$higher"
    check "the install folder holds the program still" installed
    check "the Start menu holds one «Тремпаль», version $higher's" one_shortcut "$newer_product"
    check "installing $version over $higher fails" refused "$msi"
    check "and leaves $higher installed" the_entry_is "$newer_product" "$higher"
    check "the table is as the game left it" table_kept
    product=$newer_product
    msi=$newer
fi

check "msiexec /x removes the game" msiexec /x "$msi"
check "the program, the shortcut and the entry are gone" gone "$product"
check "the remembered install folder is gone" [ -z "$(key 'HKLM\Software\trempal')$(key 'HKCU\Software\trempal')" ]
check "the table is as the game left it, byte for byte" table_kept

[ "$failures" -eq 0 ]
