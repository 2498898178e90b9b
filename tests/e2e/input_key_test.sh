#!/usr/bin/env bash
# Key commands, end to end: /KEY/DOWN/... and /KEY/UP/... datagrams from liblo's oscsend reach
# the built zeltrak, whose key presses and releases reach a focused X client. "Cursorcontrol"
# stays unticked throughout: the key commands do not depend on it.
source "$(dirname "$0")/input_lib.sh"

start_display
start_zeltrak
start_xclient

# The commands sent, then the events the client must see, in order.
while IFS='|' read -r what commands expected; do
  from=$(client_lines)
  IFS=';' read -ra list <<<"$commands"
  for command in "${list[@]}"; do osc "$command"; done
  await_sentinel "$from"
  check "$what" "$(printf '%b' "$expected")" "$(lines_since "$from")"
done <<'CASES'
Shift+A down, then up in the order written|/KEY/DOWN/16+65;/KEY/UP/16+65|KeyPress Shift_L\nKeyPress a 'A'\nKeyRelease Shift_L\nKeyRelease a 'a'
lower case, no leading slash, hexadecimal|key/down/$41;/key/up/0x41|KeyPress a 'a'\nKeyRelease a 'a'
only eight characters of codes are read|/KEY/DOWN/16+17+65+66;/KEY/UP/16+17+65|KeyPress Shift_L\nKeyPress Control_L\nKeyPress a\nKeyRelease Shift_L\nKeyRelease Control_L\nKeyRelease a 'a'
right-hand modifiers and a punctuation key|/KEY/DOWN/161+186;/KEY/UP/161+186|KeyPress Shift_R\nKeyPress semicolon ':'\nKeyRelease Shift_R\nKeyRelease semicolon ';'
code 321 presses virtual key 65|/KEY/DOWN/321;/KEY/UP/321|KeyPress a 'a'\nKeyRelease a 'a'
codes without a key send nothing|/KEY/DOWN/0;/KEY/DOWN/7+255;/KEY/UP/A|
CASES

finish
