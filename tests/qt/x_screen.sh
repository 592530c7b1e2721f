#!/bin/bash
# Runs the cases of x_screens_test for one kind of X screen on a private server of its own: `fonts` forces the
# fonts to 144 dots per inch with Qt's own scaling off, as a desktop's "force font DPI" does, once through the X
# resource Xft.dpi and once through QT_FONT_DPI; `monitors` splits a 3840 × 1080 screen into two monitors.
# Usage: x_screen.sh fonts|monitors TEST. Exits 77 (skipped) when a tool is missing.
set -u
kind=$1 test=$2
for tool in Xvfb xrdb xrandr; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (tools/install-deps test installs it)"
    exit 77
  fi
done

. "$(dirname "$0")/../support/private.sh"
private_deadline 100
case $kind in
  fonts)
    private_x 1024x768x24
    forced=(QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0)
    in_private "${forced[@]}" QT_FONT_DPI=144 "$test" --gtest_filter='ForcedFontDpi.*' || exit 1
    echo 'Xft.dpi: 144' | in_private xrdb -merge || exit 1
    in_private "${forced[@]}" "$test" --gtest_filter='ForcedFontDpi.*'
    ;;
  monitors)
    private_x 3840x1080x24
    in_private xrandr --setmonitor left 1920/254x1080/143+0+0 screen >/dev/null &&
      in_private xrandr --setmonitor right 1920/254x1080/143+1920+0 none >/dev/null || exit 1
    in_private QT_QPA_PLATFORM=xcb "$test" --gtest_filter='TwoMonitors.*'
    ;;
  *) echo "usage: x_screen.sh fonts|monitors TEST" >&2; exit 2 ;;
esac
