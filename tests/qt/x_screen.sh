#!/bin/bash
# Runs the cases of x_screens_test for one kind of X screen on a private server of its own: `fonts` forces the
# fonts to 144 dots per inch with Qt's own scaling off, as a desktop's "force font DPI" does, once through the X
# resource Xft.dpi and once through QT_FONT_DPI; `monitors` splits a 3840 × 1080 screen into two monitors.
# Usage: x_screen.sh fonts|monitors TEST. Exits 77 (skipped) when a tool is missing.
set -u
kind=$1 test=$2
if [ "${TREMPAL_PRIVATE_PID:-}" != $$ ]; then
  case $kind in
    fonts) screen=1024x768x24 ;;
    monitors) screen=3840x1080x24 ;;
    *) echo "usage: x_screen.sh fonts|monitors TEST" >&2; exit 2 ;;
  esac
  exec /usr/bin/python3 "$(dirname "$0")/../support/private.py" --x="$screen" --deadline=100 --needs=xrdb \
    --needs=xrandr bash "$0" "$@"
fi
case $kind in
  fonts)
    forced=(QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0)
    env "${forced[@]}" QT_FONT_DPI=144 "$test" --gtest_filter='ForcedFontDpi.*' || exit 1
    echo 'Xft.dpi: 144' | xrdb -merge || exit 1
    env "${forced[@]}" "$test" --gtest_filter='ForcedFontDpi.*'
    ;;
  monitors)
    xrandr --setmonitor left 1920/254x1080/143+0+0 screen >/dev/null &&
      xrandr --setmonitor right 1920/254x1080/143+1920+0 none >/dev/null || exit 1
    QT_QPA_PLATFORM=xcb "$test" --gtest_filter='TwoMonitors.*'
    ;;
esac
