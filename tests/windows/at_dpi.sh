#!/bin/sh
# The Win32 window tests that hold at any resolution, run at another one: the private prefix's LogPixels set to it
# for the run and taken away after, so the other tests see 96 dots per inch again.
# Usage: at_dpi.sh DPI WINE_RUN TEST_PROGRAM GTEST_FILTER
set -u
dpi=$1 run=$2 program=$3 filter=$4
key='HKCU\Control Panel\Desktop'
wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 || { echo "FAIL: no LogPixels set"; exit 1; }
trap 'wine reg delete "$key" /v LogPixels /f >/dev/null 2>&1' EXIT
TREMPAL_DPI=$dpi "$run" "$program" --gtest_filter="$filter"
