#!/usr/bin/env bash
# Cursor and mouse-button commands, end to end: OSC datagrams from liblo's oscsend reach the
# built zeltrak, which moves the real X pointer and presses real buttons that an X client
# receives; unticking "Cursorcontrol" stops them while the key commands go on.
source "$(dirname "$0")/input_lib.sh"

start_display
start_zeltrak
start_xclient

# Unticked at start: cursor commands do nothing.
move_pointer 1000 500
from=$(client_lines)
osc /CURSOR ff 0.5 0.5
osc /CURSOR/LEFT/DOWN
await_sentinel "$from"
check "unticked at start: no move, no button" "" "$(lines_since "$from")"
check "unticked at start: pointer where it was" "1000 500" "$(pointer)"

toggle_cursorcontrol

# Moves: address and arguments, then where the pointer must be (1920 x 1080 screen).
while IFS='|' read -r what args expected; do
  read -ra argv <<<"$args"
  from=$(client_lines)
  osc "${argv[@]}"
  await_sentinel "$from"
  events=$(lines_since "$from")
  check "$what" "$expected" "$(pointer)"
  check "$what: no button event" "" "$events"
done <<'CASES'
/CURSOR to the centre|/CURSOR ff 0.5 0.5|960 540
/CURSOR/X moves only x|/CURSOR/X f 0.25|480 540
/CURSOR/Y moves only y|/CURSOR/Y f 0.75|480 810
lower-case address, no leading slash|cursor ff 0.75 0.25|1440 270
/CURSOR/X 1.0 stops at the last pixel|/CURSOR/X f 1.0|1919 270
/CURSOR beyond two edges stays on the desktop|/CURSOR ff 2.0 -1.0|1919 0
/CURSOR/X with a huge float stays on the desktop|/CURSOR/X f 3000000.0|1919 0
CASES

# Buttons: the commands sent, then the events the client must see, in order.
check_event_cases <<'CASES'
left down and up|/CURSOR/LEFT/DOWN;/CURSOR/LEFT/UP|ButtonPress 1 960 540\nButtonRelease 1 960 540
right down and up|/CURSOR/RIGHT/DOWN;/CURSOR/RIGHT/UP|ButtonPress 3 960 540\nButtonRelease 3 960 540
/CURSOR/LEFT by its float|/CURSOR/LEFT f 1.0;/CURSOR/LEFT f 0.0|ButtonPress 1 960 540\nButtonRelease 1 960 540
/CURSOR/RIGHT by its float|/CURSOR/RIGHT f 2.0;/CURSOR/RIGHT f -3.0|ButtonPress 3 960 540\nButtonRelease 3 960 540
/CURSOR moves, then presses by Int 1|/CURSOR ffi 0.625 0.5 1;/CURSOR ffi 0.625 0.25 0|ButtonPress 1 1200 540\nButtonRelease 1 1200 270
CASES

# Unticked again: no move, no button, while keys still act.
toggle_cursorcontrol
move_pointer 1000 500
from=$(client_lines)
osc /CURSOR ffi 0.5 0.5 1
osc /CURSOR/X f 0.9
osc /CURSOR/LEFT/DOWN
osc /CURSOR/RIGHT/DOWN
osc /KEY/DOWN/65
osc /KEY/UP/65
await_sentinel "$from"
check "unticked: no cursor or button action, keys act" "$(printf "KeyPress a 'a'\nKeyRelease a 'a'")" \
  "$(lines_since "$from")"
check "unticked: pointer where it was" "1000 500" "$(pointer)"

finish
