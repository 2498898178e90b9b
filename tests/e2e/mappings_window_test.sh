#!/usr/bin/env bash
# The Mappings window, end to end, read and worked as a screen reader's user does (AT-SPI) and
# from the keyboard alone: an address that arrives is listed with its type tags, last values and
# count; a mapping made there acts at once, its mark shows it acted, a refusal is said in the
# window, its check box switches it off; and it is in the remembered mapping file, which brings
# it back after a restart.
source "$(dirname "$0")/private_ns.sh"
source "$(dirname "$0")/window_lib.sh"

command -v import >/dev/null || fail "import is not installed (scripts/deps --test)"
mappings_file=$XDG_CONFIG_HOME/zeltrak/mappings.json
do_a11y() { /usr/bin/python3 "$ZELTRAK_SOURCE/tests/e2e/atspi_do.py" zeltrak "$@"; }
# The dump's lines of the Mappings window only.
mappings_view() { a11y | awk '/^1 / { shown = ($0 ~ /^1 [a-z ]*\|Zeltrak Mappings\|/) } shown'; }
# The text an editable text of the Mappings window holds.
field_text() { mappings_view | awk -F'|' -v name="$1" '$1 ~ / text$/ && $2 == name { print $3 }'; }
# The mappings as the list shows them: "<name>|<states>" per mapping.
mapping_items() {
  mappings_view | awk -F'|' '/^2 list\|/ { inside = ($2 == "Mappings") ; next }
    /^2 / { inside = 0 } inside && /^3 list item\|/ { print $2 "|" $4 }'
}
# The note line: the label after "File: ...".
note_text() { mappings_view | awk -F'|' '/^2 label\|File: / { getline; print $2 }'; }
view_has() {
  local pattern=$1
  has() { mappings_view | grep -qE -- "$pattern"; }
  wait_until 10 has
}
open_mappings() {
  wait_until 20 do_a11y "push button" Mappings action Press 2>/dev/null || fail "no Mappings button to press"
  view_has '^1 [a-z ]*\|Zeltrak Mappings\|' || fail "the Mappings window did not open"
  MAPPINGS_WINDOW=$(xdotool search --onlyvisible --name '^Zeltrak Mappings$' | head -n 1)
  # No window manager here: the window goes below the main one, left of the client's part.
  xdotool windowmove "$MAPPINGS_WINDOW" 0 560
}

start_display
setxkbmap us || fail "setxkbmap cannot set the US layout"
start_session_bus
start_zeltrak --cursor-control
open_mappings
check "at start nothing is mapped" "" "$(mapping_items)"

# --- What arrives is listed, newest first.
osc /1/fader1 f 0.5
osc /1/fader1 f 0.25
osc /3/xy ff 0.25 0.75
view_has '^3 list item\|/3/xy' || fail "/3/xy is not listed: $(mappings_view | head -n 20)"
check "the seen addresses, newest first, with type tags, last values and count" \
  "$(printf '%s\n' '/3/xy   ff: 0.25 0.75   1 time' '/1/fader1   f: 0.25   2 times')" \
  "$(mappings_view | awk -F'|' '/^2 list\|Seen addresses\|/ { inside = 1; next } /^2 / { inside = 0 }
      inside && /^3 list item\|/ { print $2 }')"

# --- From the keyboard alone (before the X client, which keeps the keyboard focus, starts):
# Alt+D the address, Alt+O the action, Alt+K the keys, Alt+A adds.
xdotool windowfocus --sync "$MAPPINGS_WINDOW" 2>/dev/null || true
xdotool key --clearmodifiers alt+d ctrl+a
xdotool type --delay 20 /2/push2
xdotool key --clearmodifiers alt+o k alt+k
xdotool type --delay 20 16+65
xdotool key --clearmodifiers alt+a
view_has 'list item\|.*/2/push2 → keys 16\+65' ||
  fail "the mapping typed from the keyboard is not listed: $(mapping_items)"
check "the keyboard's mapping, on" \
  "    /2/push2 → keys 16+65: argument 1, threshold 0.5|checked,showing,visible" "$(mapping_items)"

# Escape closes the window; Alt+M in the main window opens it again, as it was.
xdotool key --clearmodifiers Escape
closed() { [[ -z "$(xdotool search --onlyvisible --name '^Zeltrak Mappings$' 2>/dev/null)" ]]; }
wait_until 10 closed || fail "Escape did not close the Mappings window"
xdotool windowfocus --sync "$ZELTRAK_WINDOW" 2>/dev/null || true
xdotool key --clearmodifiers alt+m
shown() { [[ -n "$(xdotool search --onlyvisible --name '^Zeltrak Mappings$' 2>/dev/null)" ]]; }
wait_until 10 shown || fail "Alt+M in the main window did not open the Mappings window again"
check "opened again, the mapping is still listed" \
  "    /2/push2 → keys 16+65: argument 1, threshold 0.5|checked,showing,visible" "$(mapping_items)"

# --- Through AT-SPI: pick the seen /1/fader1, choose "button", the right one, Add.
start_xclient
do_a11y "list item" "/1/fader1 *" action Toggle || fail "cannot pick /1/fader1"
picked() { [[ "$(field_text Address)" == /1/fader1 ]]; }
wait_until 10 picked || fail "picking /1/fader1 did not fill the address: $(field_text Address)"
do_a11y "list item" "button" action Toggle || fail "cannot choose the action"
view_has '^3 combo box\|button\|' || fail "the action did not become button"
do_a11y "list item" "right" action Toggle || fail "cannot choose the right button"
do_a11y "push button" Add action Press || fail "cannot press Add"
view_has 'list item\|.*/1/fader1 → button right' || fail "the mapping is not listed: $(mapping_items)"
check "the note says nothing after an Add" "" "$(note_text)"

# It acts at once, and its mark shows it acted last.
move_pointer 1200 600
from=$(client_lines)
osc /1/fader1 f 1
osc /1/fader1 f 0
await_sentinel "$from"
check "the mapping made in the window acts at once" \
  "$(printf 'ButtonPress 3 1200 600\nButtonRelease 3 1200 600')" "$(lines_since "$from")"
view_has '^2 label\|Acted last: /1/fader1\|' || fail "no 'Acted last' for /1/fader1"
check "the mark stands before the mapping that acted" \
  "$(printf '%s\n' "    /2/push2 → keys 16+65: argument 1, threshold 0.5|checked,showing,visible" \
    "▶ /1/fader1 → button right: argument 1, threshold 0.5|checked,showing,visible")" \
  "$(mapping_items)"

# The keyboard's mapping acts too: Shift+A.
from=$(client_lines)
osc /2/push2 f 1
osc /2/push2 f 0
await_sentinel "$from"
check "the keyboard's mapping types Shift+A" "KeyPress Shift_L KeyPress a 'A'" \
  "$(lines_since "$from" | grep KeyPress | tr '\n' ' ' | sed 's/ $//')"

# A refusal is said in the window, and nothing changes.
do_a11y text Address text /CURSOR/X || fail "cannot type the address"
do_a11y "push button" Add action Press || fail "cannot press Add"
noted() { [[ -n "$(note_text)" ]]; }
wait_until 10 noted || fail "no note for a refused mapping"
check "a refused mapping is not added" 2 "$(mapping_items | wc -l)"
echo "the refusal said: $(note_text)"

# Switched off and on again: a screen reader picks the mapping and works the check box for it.
do_a11y "list item" "*/1/fader1 →*" action Toggle || fail "cannot pick the mapping"
view_has '^2 check box\|Picked mapping switched on\|\|checked,' || fail "the picked mapping's box is not ticked"
do_a11y "check box" "Picked mapping switched on" action Toggle || fail "cannot untick the mapping"
unticked() { mapping_items | grep -q '/1/fader1 → .*|showing,visible$'; }
wait_until 10 unticked || fail "the mapping was not switched off: $(mapping_items)"
from=$(client_lines)
osc /1/fader1 f 1
osc /1/fader1 f 0
await_sentinel "$from"
check "a mapping switched off does nothing" "" "$(lines_since "$from")"
do_a11y "check box" "Picked mapping switched on" action Toggle || fail "cannot tick the mapping again"
wait_until 10 eval '! unticked' || fail "the mapping was not switched on again"

stop_zeltrak
check "the remembered file holds both mappings" \
  "/2/push2 keys 16+65 | /1/fader1 button right" \
  "$(/usr/bin/python3 - "$mappings_file" 2>&1 <<'PY'
import json, sys
listed = json.load(open(sys.argv[1]))["mappings"]
print(" | ".join("%s %s %s" % (m["address"], m["action"], m.get("keys", m.get("button", "")))
                 for m in listed))
PY
)"

# --- After a restart: listed again, and acting.
start_zeltrak --cursor-control
open_mappings
view_has 'list item\|.*/1/fader1 → button right' || fail "after a restart the mapping is not listed"
check "after a restart both mappings are listed, on" \
  "$(printf '%s\n' "    /2/push2 → keys 16+65: argument 1, threshold 0.5|checked,showing,visible" \
    "    /1/fader1 → button right: argument 1, threshold 0.5|checked,showing,visible")" \
  "$(mapping_items)"
move_pointer 1300 700
from=$(client_lines)
osc /1/fader1 f 1
osc /1/fader1 f 0
await_sentinel "$from"
check "after a restart the mapping acts" \
  "$(printf 'ButtonPress 3 1300 700\nButtonRelease 3 1300 700')" "$(lines_since "$from")"

finish
