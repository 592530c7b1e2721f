#!/bin/sh
# The zip for players who do not install holds exactly the files its readme lists, in both languages: the program
# that was built, the licence as it stands, and the readme, each text as Windows 10's Notepad reads it.
# Usage: zip_check.sh PACKAGE.zip TREMPAL.EXE LICENSE    (exits 77, a skip, when the zip or unzip is missing)
set -u
zip=$1 exe=$2 licence=$3
skip() { echo "SKIP: $* (tools/install-deps windows installs it)"; exit 77; }
[ -n "$zip" ] || skip "no zip: wixl or msitools is not installed"
command -v unzip >/dev/null 2>&1 || skip "unzip is not installed"

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
check() {
    what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

unzip -q "$zip" -d "$work/x" || { echo "FAILED: $zip does not unpack"; exit 1; }
unzip -Z1 "$zip" | sort >"$work/held"
readme=$work/x/README.txt
# The readme's list: a line that begins with a file name and a gap, once in Russian and once in English.
listed() { [ -f "$readme" ] && tr -d '\r' <"$readme" | sed -n 's/^\([A-Za-z0-9_.-]*\.[a-z]*\)   .*/\1/p'; }
listed | sort | uniq -c | awk '{ print $1 }' | sort -u >"$work/times"
listed | sort -u >"$work/listed"

check "the readme lists each file once in each language" [ "$(cat "$work/times")" = 2 ]
check "the zip holds exactly the files the readme lists, at its top" cmp -s "$work/held" "$work/listed"
check "the program is the one that was built" cmp -s "$work/x/trempal.exe" "$exe"

bom=$(printf '\357\273\277')
# Each text: a byte-order mark, every line ended by CR LF, nothing left of the template.
notepad_text() {
    [ "$(head -c 3 "$1")" = "$bom" ] && ! tr -d '\r' <"$1" | cmp -s - "$1" &&
        [ "$(grep -c "$(printf '\r')\$" "$1")" -eq "$(wc -l <"$1")" ] && ! grep -q '@[A-Z_]*@' "$1"
}
check "the licence is a text Notepad reads" notepad_text "$work/x/LICENSE.txt"
check "the readme is a text Notepad reads" notepad_text "$readme"
check "the licence is the project's, word for word" \
    sh -c 'tail -c +4 "$1" | tr -d "\r" | cmp -s - "$2"' _ "$work/x/LICENSE.txt" "$licence"

[ "$failures" -eq 0 ]
