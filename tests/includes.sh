#!/bin/sh
# Keeps the folders' includes pointing down: core at the bottom, the rules and the store side by side above it
# (neither includes the other), then the session, then the front ends; and no toolkit header reaches below the
# front ends. Usage: tests/includes.sh SOURCE_FOLDER
set -eu
cd "$1"
status=0

# folder: the project folders it may include
allowed() {
    case "$1" in
        core) echo "core" ;;
        rules) echo "core rules" ;;
        store) echo "core store" ;;
        session) echo "core rules store session" ;;
        window/qt) echo "core rules store session window window/qt" ;;
        window/win32) echo "core rules store session window window/win32" ;;
        window) echo "core window" ;;
    esac
}

for folder in core rules store session window window/qt window/win32; do
    for file in "$folder"/*.h "$folder"/*.cpp; do
        [ -f "$file" ] || continue
        grep -o '^#include "[^"]*"' "$file" | sed 's/^#include "\(.*\)"$/\1/' | while read -r included; do
            target=$(dirname "$included")
            ok=no
            for a in $(allowed "$folder"); do [ "$target" = "$a" ] && ok=yes; done
            if [ "$ok" = no ]; then
                echo "$file includes $included: $folder may include only $(allowed "$folder")"
                echo x >> "${TMPDIR:-/tmp}/includes.$$"
            fi
        done
        # The store's Win32 file calls are the system's, not a toolkit's.
        case "$folder:$file" in
            window/*) ;;
            store:*_win32.cpp) ;;
            *) if grep -nE '^#include <(Q[A-Za-z]*|windows\.h|shlobj\.h)>' "$file"; then
                   echo "$file: a toolkit header below the front ends"
                   echo x >> "${TMPDIR:-/tmp}/includes.$$"
               fi ;;
        esac
    done
done
if [ -s "${TMPDIR:-/tmp}/includes.$$" ]; then status=1; fi
rm -f "${TMPDIR:-/tmp}/includes.$$"
exit $status
