#!/usr/bin/env bash
# The mapping file with the built zeltrak: a bad --mappings file ends the start with status 2
# and one line naming the file, the line and column, before any display is needed; a
# remembered file that has become invalid lets the window start, is said once in its log and
# is byte for byte as it was after the program ends; a good --mappings file drives the real X
# pointer from a controller's own address.
source "$(dirname "$0")/private_ns.sh"
source "$(dirname "$0")/window_lib.sh"

# --- bad files on the command line, with no display at all
bad_files=$work/bad
mkdir -p "$bad_files"
printf '{"mappings": [\n  {"address": "/3/xy", "action": "cursor", "x": 1,}\n]}\n' >"$bad_files/comma.json"
printf '{"mappings": [\n  {"address": "/3/xy", "action": "cursor", "x": "1"}\n]}\n' >"$bad_files/type.json"
printf '{"mappings": [\n  {"address": "/2/push1", "action": "press"}\n]}\n' >"$bad_files/action.json"
printf '{"mappings": [\n  {"address": "/CURSOR/LEFT", "action": "button"}\n]}\n' >"$bad_files/builtin.json"
while IFS='|' read -r what file message; do
  cp "$bad_files/$file" "$work/before.json"
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY "$ZELTRAK_BIN/zeltrak" --mappings "$bad_files/$file" \
    >"$work/cl.out" 2>"$work/cl.err"
  got=$?
  set -e
  check "$what: exit status" 2 "$got"
  check "$what: the one message" "zeltrak: $bad_files/$file, $message" "$(cat "$work/cl.err")"
  check "$what: nothing on standard output" "" "$(cat "$work/cl.out")"
  check "$what: the file is as it was" yes \
    "$(cmp -s "$work/before.json" "$bad_files/$file" && echo yes || echo no)"
done <<'CASES'
invalid JSON|comma.json|line 2, column 51: not valid JSON: syntax error while parsing object key - unexpected '}'; expected string literal
a wrong field type|type.json|line 2, column 44: "x" must be a whole number
an unknown action|action.json|line 2, column 27: unknown action "press" (known: cursor, move, button, keys, wheel, hwheel, text)
an address of the built-in commands|builtin.json|line 2, column 4: the address "/CURSOR/LEFT" belongs to the built-in commands (/CURSOR..., /KEY/...)
CASES

start_display
start_session_bus
log_text() { a11y | awk -F'|' '/^2 text\|\|/ { print $3; exit }' | sed 's/\\n/\n/g'; }

# --- a remembered file that has become invalid
OSC_PORT=7331
remembered=$XDG_CONFIG_HOME/zeltrak/mappings.json
mkdir -p "$(dirname "$remembered")"
printf '{"mappings": [\n  {"address": "/2/push1", "action": "button", "button": "thumb"}\n]}\n' >"$remembered"
cp "$remembered" "$work/remembered.before"
start_window --port "$OSC_PORT" --no-announce --cursor-control
wait_until 10 udp_port_bound || fail "zeltrak does not listen on UDP $OSC_PORT"
note="The mappings are not used, and their file is left as it is; changes in the Mappings window are not saved. $remembered, line 2, column 47: unknown button \"thumb\" (known: left, right, middle, back, forward)"
noted() { log_text | grep -qF -- "$note"; }
wait_until 10 noted || fail "the log does not say the file is not used: $(log_text | head -n 5)"
oscsend 127.0.0.1 "$OSC_PORT" /2/push1 f 1
oscsend 127.0.0.1 "$OSC_PORT" /sentinel
sentinel() { log_text | grep -q '^Adresse /sentinel$'; }
wait_until 10 sentinel || fail "the datagrams did not reach the log"
check "the note is in the log once" 1 "$(log_text | grep -cF -- "$note")"
stop_window
check "the remembered file is byte for byte as it was" yes \
  "$(cmp -s "$work/remembered.before" "$remembered" && echo yes || echo no)"

# --- a good --mappings file: a controller's XY pad moves the real pointer
OSC_PORT=7332
good=$work/touchosc.json
printf '{"version": 1, "mappings": [{"address": "/3/xy", "action": "cursor", "x": 1, "y": 2}]}\n' >"$good"
cp "$good" "$work/good.before"
start_window --port "$OSC_PORT" --no-announce --cursor-control --mappings "$good"
wait_until 10 udp_port_bound || fail "zeltrak does not listen on UDP $OSC_PORT"
move_pointer 100 100
oscsend 127.0.0.1 "$OSC_PORT" /3/xy ff 0.25 0.75
wait_until 5 pointer_at $((SCREEN_W / 4)) $((SCREEN_H * 3 / 4)) ||
  fail "/3/xy did not move the pointer: it is at $(pointer)"
check "the log has no note about the file" 0 "$(log_text | grep -c 'mappings are not used' || true)"
stop_window
check "an unchanged --mappings file is not rewritten" yes \
  "$(cmp -s "$work/good.before" "$good" && echo yes || echo no)"
check "the remembered file is still as it was" yes \
  "$(cmp -s "$work/remembered.before" "$remembered" && echo yes || echo no)"

finish
