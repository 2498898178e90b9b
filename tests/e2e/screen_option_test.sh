#!/usr/bin/env bash
# --screen, end to end: on an X display of two XRandR monitors, 1920 x 1080 on the left and
# 1280 x 720 on the right, the built zeltrak maps /CURSOR fractions onto the monitor chosen.
source "$(dirname "$0")/input_lib.sh"
command -v xrandr >/dev/null || fail "xrandr is missing (scripts/deps --test)"

SCREEN_W=3200
start_display
# Xvfb's one output becomes the left monitor; the right one is a monitor of no output.
xrandr --setmonitor LEFT 1920/508x1080/286+0+0 screen >/dev/null || fail "xrandr cannot set the left monitor"
xrandr --setmonitor RIGHT 1280/339x720/190+1920+0 none >/dev/null || fail "xrandr cannot set the right monitor"

# The options, then commands and where each leaves the pointer.
while IFS='|' read -r what options commands expected; do
  read -ra opts <<<"$options"
  start_zeltrak --cursor-control "${opts[@]}"
  check_places "$what" "$commands" "$expected" pointer
  stop_zeltrak
done <<'CASES'
--screen 2 is the right monitor|--screen 2|/cursor ff 0.5 0.5;/CURSOR ff 0 0;/CURSOR/X f 1.0;/CURSOR/MOVE ff -10 5|2560 360;1920 0;3199 0;3189 5
--screen 1 is the left monitor|--screen 1|/cursor ff 0.5 0.5|960 540
a missing monitor leaves the whole desktop|--screen 3|/cursor ff 0.5 0.5|1600 540
CASES
check "a missing monitor is named on standard error" yes \
  "$(grep -q 'no monitor 3' "$work/zeltrak.log" && echo yes || echo no)"

finish
