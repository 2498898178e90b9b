#!/usr/bin/env bash
# Mappings, end to end, for the shapes controllers send beside the plain TouchOSC traffic of
# mappings_input_test.sh: another letter case, integers, ZIG SIM's device id under a '*' part,
# moves that add up, a fader dragged back down; what the X server holds while a mapping holds
# it and the text a keys mapping types; with Cursorcontrol unticked not even a keys mapping
# acts, and ticked again they all do. The built zeltrak runs with --cursor-control --mappings
# FILE on a private Xvfb, fed by liblo's oscsend, watched by the tests' recording X client; the
# file it was given is left as it was.
source "$(dirname "$0")/private_ns.sh"
source "$(dirname "$0")/input_lib.sh"

x_state="$work/x_state"
g++ -std=c++20 -O1 -Wall -Werror "$ZELTRAK_SOURCE/tests/e2e/x_state.cpp" -lX11 -o "$x_state" ||
  fail "cannot build x_state"
held() { "$x_state" held | tr '\n' ' ' | sed 's/ $//'; }

cat >"$work/mappings.json" <<'JSON'
{"version": 1, "mappings": [
  {"address": "/3/xy", "action": "cursor", "x": 1, "y": 2},
  {"address": "/2/push1", "action": "button", "button": "left"},
  {"address": "/2/push2", "action": "keys", "keys": "16+65"},
  {"address": "/accxyz", "action": "move", "x": 1, "y": 2, "scale": 20},
  {"address": "/1/fader1", "action": "wheel"},
  {"address": "/1/toggle1", "action": "button", "button": "right"},
  {"address": "/*/touch01", "action": "button", "button": "middle"}
]}
JSON
cp "$work/mappings.json" "$work/mappings.before"

start_display
setxkbmap us || fail "setxkbmap cannot set the US layout"
start_zeltrak --cursor-control --mappings "$work/mappings.json"
start_xclient

# Absolute and relative moves: from where the pointer is, the message, where it must be
# (1920 x 1080 screen).
while IFS='|' read -r what start args expected; do
  read -ra at <<<"$start"
  move_pointer "${at[@]}"
  read -ra argv <<<"$args"
  from=$(client_lines)
  osc "${argv[@]}"
  await_sentinel "$from"
  check "$what" "$expected" "$(pointer)"
  check "$what: no button or key event" "" "$(lines_since "$from")"
done <<'CASES'
/3/XY in another letter case is the same address|100 100|/3/XY ff 0.5 0.5|960 540
/3/xy takes integers as numbers|100 100|/3/xy ii 1 0|1919 0
/accxyz moves by value x scale|960 540|/accxyz fff 0.5 -0.25 0.9|970 535
/accxyz moves on from where the pointer is|970 535|/accxyz fff -1 1 0|950 555
an address one part longer than a mapping's does nothing|700 700|/3/xy/z ff 0.1 0.1|700 700
CASES

# Buttons and keys: the messages sent, then the events the client must see, in order; the
# pointer stands at 960 540.
check_event_cases <<'CASES'
an integer argument presses and releases|/2/push1 i 1;/2/push1 i 0|ButtonPress 1 960 540\nButtonRelease 1 960 540
a '*' part takes any device id|/ZIG-a1b2/touch01 f 1;/ZIG-a1b2/touch01 f 0|ButtonPress 2 960 540\nButtonRelease 2 960 540
a '*' part does not reach over a slash|/a/b/touch01 f 1;/a/b/touch01 f 0|
CASES

# A button held by a mapping is held on the X server until the release arrives.
move_pointer 960 540
from=$(client_lines)
osc /2/push1 f 1
await_sentinel "$from"
check "/2/push1 f 1: the left button is held" "keys: buttons: 1" "$(held)"
osc /2/push1 f 0
await_sentinel "$from"
check "/2/push1 f 0: nothing is held" "keys: buttons:" "$(held)"

# Keys: Shift+A types a capital A, and neither key stays down.
from=$(client_lines)
: >"$work/typed"
osc /2/push2 f 1
await_sentinel "$from"
# The sentinel's z comes while the mapping still holds Shift down.
check "/2/push2 f 1: the client typed a capital A" "AZ" "$(<"$work/typed")"
check "/2/push2 f 1: Shift and A are held (X key codes)" "keys: 38 50 buttons:" "$(held)"
from=$(client_lines)
osc /2/push2 f 0
await_sentinel "$from"
check "/2/push2 f 0: nothing is held" "keys: buttons:" "$(held)"

# The wheel: a fader dragged from bottom to top scrolls ten notches up, back down ten down.
while IFS='|' read -r what values button; do
  from=$(client_lines)
  for value in $values; do osc /1/fader1 f "$value"; done
  await_sentinel "$from"
  events=$(lines_since "$from")
  check "$what: ten notches of button $button and nothing else" "10 10 0" \
    "$(grep -c "^ButtonPress $button " <<<"$events" || true) $(grep -c "^ButtonRelease $button " <<<"$events" || true) $(grep -vc " $button " <<<"$events" || true)"
done <<'CASES'
/1/fader1 dragged from 0 to 1 in steps scrolls up|0 0.25 0.5 0.75 1|4
/1/fader1 dragged back from 1 to 0 scrolls down|0.5 0|5
CASES

# Cursorcontrol unticked: no mapping acts, not even the keys one; the key commands go on.
toggle_cursorcontrol
move_pointer 1000 500
from=$(client_lines)
osc_each "/3/xy ff 0.1 0.1;/accxyz fff 1 1 1;/2/push1 f 1;/2/push2 f 1;/1/toggle1 T;/1/fader1 f 1;/1/fader1 f 0"
osc /KEY/DOWN/65
osc /KEY/UP/65
await_sentinel "$from"
check "unticked: nothing mapped acts, the key commands do" \
  "$(printf "KeyPress a 'a'\nKeyRelease a 'a'")" "$(lines_since "$from")"
check "unticked: the pointer stays where it was" "1000 500" "$(pointer)"
check "unticked: nothing is held" "keys: buttons:" "$(held)"

# Ticked again, the mappings act again.
toggle_cursorcontrol
from=$(client_lines)
osc /3/xy ff 0.75 0.25
await_sentinel "$from"
check "ticked again: /3/xy moves the pointer" "1440 270" "$(pointer)"

stop_zeltrak
check "the mapping file is as it was" "" "$(cmp "$work/mappings.before" "$work/mappings.json" 2>&1)"

finish
