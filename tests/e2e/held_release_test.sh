#!/usr/bin/env bash
# Nothing stays pressed when zeltrak ends: after /key/down/16 and /cursor/right/down, each way
# of ending it (a window manager's close, SIGTERM, SIGINT, SIGHUP, its window destroyed from
# outside) leaves no key and no button held on the X server, and the program is gone within a
# second. The server runs with -noreset, as a desktop's does, so what is held would stay held.
source "$(dirname "$0")/input_lib.sh"

start_display
x_state="$work/x_state"
g++ -std=c++20 -O1 -Wall -Werror "$ZELTRAK_SOURCE/tests/e2e/x_state.cpp" -lX11 -o "$x_state" ||
  fail "cannot build the X state reader"

held() { "$x_state" held | tr '\n' ' '; }
holds_shift_and_right() { [[ "$(held)" =~ keys:.*\ 50(\ |$).*buttons:.*3 ]]; }
gone() { ! kill -0 "$ZELTRAK_PID" 2>/dev/null; }

check "nothing held before the first start" "keys: buttons: " "$(held)"

while IFS='|' read -r how; do
  start_zeltrak --cursor-control
  move_pointer 1200 700
  osc /key/down/16
  osc /cursor/right/down
  wait_until 5 holds_shift_and_right || fail "$how: Shift and the right button were not pressed ($(held))"

  case $how in
    WM_DELETE_WINDOW) "$x_state" close "$ZELTRAK_WINDOW" ;;
    SIGTERM | SIGINT | SIGHUP) kill -s "${how#SIG}" "$ZELTRAK_PID" ;;
    windowclose) xdotool windowclose "$ZELTRAK_WINDOW" ;;
  esac
  if wait_until 1 gone; then
    check "$how: gone within a second" yes yes
  else
    check "$how: gone within a second" yes no
    kill -9 "$ZELTRAK_PID" 2>/dev/null || true
  fi
  check "$how: no key and no button held afterwards" "keys: buttons: " "$(held)"
  # Leave a clean server for the next way, whatever happened.
  xdotool keyup Shift_L mouseup 3 2>/dev/null || true
done <<'WAYS'
WM_DELETE_WINDOW
SIGTERM
SIGINT
SIGHUP
windowclose
WAYS

# Started under nohup (SIGHUP ignored), a hang-up leaves zeltrak running.
trap '' HUP
start_zeltrak
trap - HUP
kill -s HUP "$ZELTRAK_PID"
sleep 1
check "SIGHUP ignored at start: still running" yes "$(gone && echo no || echo yes)"

finish
