#!/usr/bin/env bash
# The middle and side buttons, both wheels, relative moves and typed text, end to end: OSC
# datagrams from liblo's oscsend reach the built zeltrak, whose buttons, moves and keys reach
# an X client that records them, under a US and under a German keyboard layout.
source "$(dirname "$0")/input_lib.sh"

start_display
setxkbmap us || fail "setxkbmap cannot set the US layout"
start_zeltrak
start_xclient
toggle_cursorcontrol

# The commands sent, then the events the client must see, in order.
check_event_cases <<'CASES'
middle down and up|/CURSOR/MIDDLE/DOWN;/cursor/middle/up|ButtonPress 2 960 540\nButtonRelease 2 960 540
/CURSOR/MIDDLE by its float|/CURSOR/MIDDLE f 1.0;CURSOR/MIDDLE f 0.0|ButtonPress 2 960 540\nButtonRelease 2 960 540
back down and up|/CURSOR/BACK/DOWN;/CURSOR/BACK/UP|ButtonPress 8 960 540\nButtonRelease 8 960 540
forward down and up|/CURSOR/FORWARD/DOWN;/CURSOR/FORWARD/UP|ButtonPress 9 960 540\nButtonRelease 9 960 540
wheel one notch up|/CURSOR/WHEEL f 1.0|ButtonPress 4 960 540\nButtonRelease 4 960 540
wheel one notch down|/CURSOR/WHEEL f -1.0|ButtonPress 5 960 540\nButtonRelease 5 960 540
two half notches give one|/CURSOR/WHEEL f 0.5;/CURSOR/WHEEL f 0.5|ButtonPress 4 960 540\nButtonRelease 4 960 540
wheel two notches down|/cursor/wheel f -2.0|ButtonPress 5 960 540\nButtonRelease 5 960 540\nButtonPress 5 960 540\nButtonRelease 5 960 540
horizontal wheel right|/CURSOR/HWHEEL f 1.0|ButtonPress 7 960 540\nButtonRelease 7 960 540
horizontal wheel left|/CURSOR/HWHEEL f -1.0|ButtonPress 6 960 540\nButtonRelease 6 960 540
CASES

# Relative moves: from where the pointer is, then where it must be (1920 x 1080 screen).
while IFS='|' read -r what start args expected; do
  read -ra at <<<"$start"
  move_pointer "${at[@]}"
  read -ra argv <<<"$args"
  from=$(client_lines)
  osc "${argv[@]}"
  await_sentinel "$from"
  check "$what" "$expected" "$(pointer)"
done <<'CASES'
/CURSOR/MOVE by (10, -5)|960 540|/CURSOR/MOVE ff 10 -5|970 535
/CURSOR/MOVE stops at the desktop's edges|100 100|/CURSOR/MOVE ff 5000 -5000|1919 0
CASES

# Text: exactly the characters sent, whatever the layout: on the layout's own keys (with Shift
# or without) where it has them, on spare key codes where it lacks them.
for layout in us de; do
  setxkbmap "$layout" || fail "setxkbmap cannot set the layout $layout"
  for text in "Grüße, €!" "The quick brown fox jumps over the lazy dog: 0123456789 ¿Qué tal? ÀÉÎÕÜ"; do
    from=$(client_lines)
    : >"$work/typed"
    osc /KEY/TEXT s "$text"
    await_sentinel "$from"
    # A "z" of the text itself ("lazy") passes for the sentinel's: wait for all of it.
    wait_until 10 eval '[[ "$(<"$work/typed")" == "${text}z" ]]' || true
    typed=$(<"$work/typed")
    check "/KEY/TEXT under the $layout layout: $text" "$text" "${typed%z}"  # z: the sentinel
  done
done

finish
