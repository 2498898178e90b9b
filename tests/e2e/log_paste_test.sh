#!/usr/bin/env bash
# Ctrl+V sent over OSC while the monitor log has the focus and nobody owns the clipboard: the
# paste brings no data, and zeltrak must live on (it used to end with a segmentation fault).
source "$(dirname "$0")/input_lib.sh"

start_display
start_zeltrak
# The monitor log fills the window below y=353; a click there gives it the focus.
xdotool mousemove --window "$ZELTRAK_WINDOW" 100 500 click 1
sleep 0.3
owner=$(xdotool getwindowfocus)
check "the log's window has the focus" "$ZELTRAK_WINDOW" "$owner"

osc /key/down/17+86
osc /key/up/17+86
# Ctrl+V by hand, too, and Shift+Insert.
xdotool key --clearmodifiers ctrl+v shift+Insert
sleep 1
check "zeltrak lives on after pastes without data" yes \
  "$(kill -0 "$ZELTRAK_PID" 2>/dev/null && echo yes || echo no)"
check "its window is still there" yes \
  "$(xdotool search --onlyvisible --name '^Zeltrak$' >/dev/null && echo yes || echo no)"

finish
