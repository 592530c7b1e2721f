#!/bin/sh
# The Win32 window tests that hold at any resolution, run at another one: the private prefix's LogPixels set to it
# for the run and taken away after, so the other tests see 96 dots per inch again. Wine 10 gives its monitors the
# resolution it reads as its server's session starts, so the server starts again after each change, kept running
# as tests/win32/run keeps it. Usage: at_dpi.sh DPI WINE_RUN TEST_PROGRAM GTEST_FILTER
set -u
dpi=$1 run=$2 program=$3 filter=$4
key='HKCU\Control Panel\Desktop'
# The server outlives the script: none of its output goes to CTest, which would wait for its end.
new_session() { wineserver -k && wineserver -w && wineserver -p >/dev/null 2>&1; }
wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 && new_session ||
    { echo "FAIL: no LogPixels set"; exit 1; }
trap 'wine reg delete "$key" /v LogPixels /f >/dev/null 2>&1; new_session' EXIT
TREMPAL_DPI=$dpi "$run" "$program" --gtest_filter="$filter"
