#!/usr/bin/env bash
# zeltrak.exe's Mappings window under Wine on a private X display, end to end: an address from
# oscsend listed as it arrives (read through the list view's own messages); a mapping made in
# the window through its controls acting at once, marked as the one that acted, switched off,
# refused for a built-in address, and found again after a restart in the remembered file; a
# remembered file become invalid said so in the window and left byte for byte;
# the keyboard alone making one; then --mappings FILE with --cursor-control driving Wine's
# pointer, a button and keys, a preset loaded over its mappings once the user agrees, and
# nothing mapped acting with Cursorcontrol unticked.
# MAPPINGS_SCREENSHOT names where the window's picture goes (left out without it).
source "$(dirname "$0")/wine_lib.sh"

wine_start

# The Mappings window's controls by id.
ID_SEEN=101
ID_MAPPING_LIST=103
ID_ADDRESS=105
ID_ACTION=107
ID_X=111
ID_Y=113
ID_KEYS=131
ID_ADD=140
ID_SWITCH=142
ID_PRESET=145
ID_LOAD_PRESET=146
ID_NOTE=147
ID_FILE=148
ACTION_KEYS=3  # the action list's items: cursor move button keys wheel hwheel text

# The file this user's Zeltrak remembers its mappings in, as Wine names %APPDATA%; none from an
# earlier run, and none left for the next.
appdata=$(timeout 60 "$WINE" cmd /c echo %APPDATA% | tr -d '\r')
remembered=$(timeout 60 "$WINE" winepath -u "$appdata\\Zeltrak\\mappings.json" | tr -d '\r')
[[ "$remembered" == /* ]] || fail "no Linux path for $appdata\\Zeltrak\\mappings.json"
rm -f "$remembered"
trap 'rm -f "$remembered"; cleanup' EXIT

rows() { probe rows Mappings "$1"; }
open_mappings() {
  probe click Zeltrak "$ID_MAPPINGS" >/dev/null
  wait_until 20 probe shown Mappings || fail "the Mappings button showed no Mappings window"
}
# The seen list with its addresses in lower case: letter case is no part of an address's
# meaning, and the list may show it either way.
seen_rows() { rows "$ID_SEEN" | awk -F'|' -v OFS='|' '{ $1 = tolower($1); print }'; }
# The row of the seen list that holds ADDRESS (lower case), from 0; empty when it is not listed.
seen_row() { seen_rows | awk -F'|' -v a="$1" '$1 == a { print NR - 1; exit }'; }
pointer_at() { [[ "$(xdotool getmouselocation)" == "x:$1 y:$2 "* ]]; }
# The input log's lines past line FROM that match PATTERN, joined by spaces.
input_since() { tail -n +$(($1 + 1)) "$input_log" | grep -E "$2" | tr '\n' ' ' | sed 's/ $//'; }
# A window in front that logs the input it gets to a file of its own, named by input_log.
start_input_log() {
  input_log=$work/input-$1.log
  probe input-log "$input_log" &
  pids+=($!)
  wait_until 20 grep -q READY "$input_log" || fail "the input log window did not start"
}

# ---- Learned from what arrives
start_zeltrak --port 7321 --cursor-control --bind 127.0.0.1
open_mappings
check "the seen list's columns" "Address Type tags Last values Count" \
  "$(probe columns Mappings $ID_SEEN | tr '\n' ' ' | sed 's/ $//')"
check "the mappings list's columns" "Address Action Values Acted" \
  "$(probe columns Mappings $ID_MAPPING_LIST | tr '\n' ' ' | sed 's/ $//')"
check "the window names the remembered file" "File: $appdata\\Zeltrak\\mappings.json" \
  "$(probe text Mappings $ID_FILE)"
oscsend 127.0.0.1 7321 /1/fader1 f 0.5
oscsend 127.0.0.1 7321 /1/fader1 f 0.75
oscsend 127.0.0.1 7321 /3/xy ff 0.25 0.5
both_listed() { seen_rows >"$work/seen" && (($(wc -l <"$work/seen") >= 2)); }
wait_until 10 both_listed || fail "the seen list holds: $(cat "$work/seen")"
check "seen, newest first, with type tags, last values and count" \
  "/3/xy|ff|0.25 0.5|1 /1/fader1|f|0.75|2" "$(tr '\n' ' ' <"$work/seen" | sed 's/ $//')"

# ---- A mapping made in the window acts at once
row=$(seen_row /1/fader1)
[[ -n "$row" ]] || fail "/1/fader1 is not in the seen list"
probe select-row Mappings "$ID_SEEN" "$row" >/dev/null
picked=$(probe text Mappings $ID_ADDRESS)
check "picking a seen address puts it in the editor" /1/fader1 "${picked,,}"
probe choose Mappings "$ID_ACTION" "$ACTION_KEYS" >/dev/null
probe set-text Mappings "$ID_KEYS" 16+65 >/dev/null
probe click Mappings "$ID_ADD" >/dev/null
added() { rows "$ID_MAPPING_LIST" | grep -q .; }
wait_until 10 added || fail "Add made no mapping: $(probe text Mappings $ID_NOTE)"
check "the mapping is listed, switched on" "on|$picked|keys|keys 16+65, argument 1, threshold 0.5|" \
  "$(rows $ID_MAPPING_LIST)"
start_input_log window
oscsend 127.0.0.1 7321 /1/fader1 f 1
oscsend 127.0.0.1 7321 /1/fader1 f 0
released() { (($(grep -c '^KEYUP' "$input_log") >= 2)); }
wait_until 10 released || true
check "the fader over the threshold typed a capital A in the Wine window" \
  "KEYDOWN 16 KEYDOWN 65 CHAR U+0041" "$(input_since 0 '^(KEYDOWN|CHAR)')"
check "and below it let go of both keys, the last pressed first" "KEYUP 65 KEYUP 16" \
  "$(input_since 0 '^KEYUP')"
acted() { [[ "$(rows $ID_MAPPING_LIST)" == *"|last" ]]; }
wait_until 5 acted && echo "ok: the mapping that acted is marked" ||
  check "the mapping that acted is marked" "...|last" "$(rows $ID_MAPPING_LIST)"

# Switched off, it does nothing.
probe select-row Mappings "$ID_MAPPING_LIST" 0 >/dev/null
probe click Mappings "$ID_SWITCH" >/dev/null
switched_off() { [[ "$(rows $ID_MAPPING_LIST)" == off\|* ]]; }
wait_until 10 switched_off || fail "Switch off left: $(rows $ID_MAPPING_LIST)"
before=$(wc -l <"$input_log")
oscsend 127.0.0.1 7321 /1/fader1 f 1
oscsend 127.0.0.1 7321 /1/fader1 f 0
oscsend 127.0.0.1 7321 /key/down/66
oscsend 127.0.0.1 7321 /key/up/66
wait_until 10 grep -q 'KEYUP 66' "$input_log" || true
check "switched off it acts no more (a designed key command after it does)" \
  "KEYDOWN 66 KEYUP 66" "$(input_since "$before" '^KEY')"
# Ticked again in the list, as Space on the row does.
probe tick-row Mappings "$ID_MAPPING_LIST" 0 on >/dev/null
switched_on() { [[ "$(rows $ID_MAPPING_LIST)" == on\|* ]]; }
wait_until 10 switched_on || fail "ticking the row left: $(rows $ID_MAPPING_LIST)"

# A built-in address is refused, with the reason in the window and nothing added.
probe set-text Mappings "$ID_ADDRESS" /CURSOR/X >/dev/null
probe click Mappings "$ID_ADD" >/dev/null
noted() { [[ -n "$(probe text Mappings $ID_NOTE)" ]]; }
wait_until 10 noted || true
echo "refusal: $(probe text Mappings $ID_NOTE)"
check "a built-in address is refused, and says so" yes "$(noted && echo yes || echo no)"
check "nothing added for it" 1 "$(rows $ID_MAPPING_LIST | wc -l)"

probe close "Input log" >/dev/null || true
input_log_gone() { ! probe shown "Input log" >/dev/null 2>&1; }
wait_until 10 input_log_gone || fail "the input log window did not close"

# The keyboard alone: Alt+D to the address, Alt+O to the action, Alt+X to X, Return adds.
xdotool search --name '^Mappings$' windowfocus --sync 2>/dev/null || true
xdotool key alt+d
xdotool type --delay 30 /kb/xy
xdotool key alt+o Home
xdotool key alt+x
xdotool type --delay 30 1
xdotool key Return
by_keyboard() { rows "$ID_MAPPING_LIST" | grep -q '^on|/kb/xy|cursor|'; }
wait_until 10 by_keyboard && echo "ok: a mapping made with the keyboard alone" ||
  check "a mapping made with the keyboard alone" "on|/kb/xy|cursor|x 1, range 0 to 1|" \
    "$(rows $ID_MAPPING_LIST | tail -n 1)"
# Alt+I to the mappings, where the new one is picked: Space switches it off, and on again.
xdotool key alt+i space
kb_off() { rows "$ID_MAPPING_LIST" | grep -q '^off|/kb/xy|'; }
wait_until 10 kb_off && echo "ok: Space in the mappings switches the picked one off" ||
  check "Space in the mappings switches the picked one off" "off|/kb/xy|..." \
    "$(rows $ID_MAPPING_LIST | tail -n 1)"
xdotool key space
wait_until 10 by_keyboard && echo "ok: and Space again on" ||
  check "and Space again on" "on|/kb/xy|..." "$(rows $ID_MAPPING_LIST | tail -n 1)"
# The buttons' mnemonics: Alt+A adds one more, Alt+M removes it (the one Add picked) again.
xdotool key alt+d
xdotool type --delay 30 /kb/more
xdotool key alt+a
more_added() { rows "$ID_MAPPING_LIST" | grep -q '|/kb/more|'; }
wait_until 10 more_added && echo "ok: Alt+A adds" || check "Alt+A adds" "...|/kb/more|..." "$(rows $ID_MAPPING_LIST)"
xdotool key alt+m
more_removed() { ! rows "$ID_MAPPING_LIST" | grep -q '|/kb/more|'; }
wait_until 10 more_removed && echo "ok: Alt+M removes" || check "Alt+M removes" "" "$(rows $ID_MAPPING_LIST)"
check "the two mappings stay" 2 "$(rows $ID_MAPPING_LIST | wc -l)"
stop_zeltrak
check "closed with the Mappings window open: ended" 0 "$ZELTRAK_STATUS"

# ---- Saved at once: in the file, and there again after a restart
check "the remembered file holds the mapping" yes \
  "$(grep -qF "\"$picked\"" "$remembered" && grep -qF '"16+65"' "$remembered" && echo yes || echo no)"
start_zeltrak --port 7322 --bind 127.0.0.1
open_mappings
listed_again() { rows "$ID_MAPPING_LIST" >"$work/again" && grep -q . "$work/again"; }
wait_until 10 listed_again || true
check "after a restart the mappings are there" \
  "on|$picked|keys|keys 16+65, argument 1, threshold 0.5| on|/kb/xy|cursor|x 1, range 0 to 1|" \
  "$(tr '\n' ' ' <"$work/again" | sed 's/ $//')"
# The picture: a controller's traffic listed, the mapping that moved the pointer marked and
# shown in the editor. The fader stays below the keys' threshold, so nothing is typed.
if [[ -n "${MAPPINGS_SCREENSHOT:-}" ]]; then
  probe click Zeltrak "$ID_CURSOR_CONTROL" >/dev/null
  oscsend 127.0.0.1 7322 /1/fader1 f 0.25
  oscsend 127.0.0.1 7322 /2/push1 f 0
  oscsend 127.0.0.1 7322 /3/xy ff 0.25 0.75
  oscsend 127.0.0.1 7322 /kb/xy f 0.5
  pictured() { [[ "$(rows $ID_MAPPING_LIST | tail -n 1)" == *"|last" ]]; }
  wait_until 10 pictured || echo "the picture shows no mark of the mapping that acted" >&2
  probe select-row Mappings "$ID_MAPPING_LIST" 1 >/dev/null
  sleep 1
  read -r left top width height <<<"$(probe rect Mappings)"
  import -window root -crop "${width}x${height}+${left}+${top}" +repage "$MAPPINGS_SCREENSHOT"
  echo "screenshot: $MAPPINGS_SCREENSHOT (${width}x${height})"
fi
stop_zeltrak

# ---- A remembered file that has become invalid: the window says so and the file stays
printf '{"version": 1, "mappings": [{"address": "/3/xy", "action": "jump"}]}\n' >"$remembered"
cp "$remembered" "$work/invalid.json"
start_zeltrak --port 7325 --bind 127.0.0.1
open_mappings
file_noted() { [[ -n "$(probe text Mappings $ID_NOTE)" ]]; }
wait_until 10 file_noted || true
echo "note: $(probe text Mappings $ID_NOTE)"
check "an invalid remembered file: the window says so" yes \
  "$(probe text Mappings $ID_NOTE | grep -q jump && echo yes || echo no)"
check "and starts without mappings" "" "$(rows $ID_MAPPING_LIST)"
# A change is refused or kept for the run; the file is not written over either way.
probe set-text Mappings "$ID_ADDRESS" /after/invalid >/dev/null
probe choose Mappings "$ID_ACTION" "$ACTION_KEYS" >/dev/null
probe set-text Mappings "$ID_KEYS" 65 >/dev/null
probe click Mappings "$ID_ADD" >/dev/null
sleep 1
stop_zeltrak
check "the invalid file's bytes are unchanged after a change and the end" yes \
  "$(cmp -s "$remembered" "$work/invalid.json" && echo yes || echo no)"
rm -f "$remembered"

# ---- --mappings FILE and --cursor-control: Wine's pointer, a button and keys
cat >"$work/touchosc.json" <<'EOF'
{"version": 1, "mappings": [
  {"address": "/3/xy", "action": "cursor", "x": 1, "y": 2},
  {"address": "/2/push1", "action": "button", "button": "left"},
  {"address": "/2/push2", "action": "keys", "keys": "16+65"}
]}
EOF
# The same again for the last case, as the preset below takes this one's place.
cp "$work/touchosc.json" "$work/unticked.json"
given=$(winepath_of "$work/touchosc.json")
start_zeltrak --port 7323 --bind 127.0.0.1 --cursor-control --mappings "$given"
start_input_log given
oscsend 127.0.0.1 7323 /3/xy ff 0.25 0.75
wait_until 10 pointer_at 480 810 && echo "ok: /3/xy 0.25 0.75 puts the pointer at 480,810" ||
  check "/3/xy 0.25 0.75 puts the pointer at" "x:480 y:810" "$(xdotool getmouselocation)"
oscsend 127.0.0.1 7323 /3/xy ff 0.1 0.1
wait_until 10 pointer_at 192 108 || true
oscsend 127.0.0.1 7323 /2/push1 f 1
oscsend 127.0.0.1 7323 /2/push1 f 0
wait_until 10 grep -q LBUTTONUP "$input_log" || true
check "/2/push1 1 then 0: a left click in the Wine window" "LBUTTONDOWN 0 LBUTTONUP 0" \
  "$(input_since 0 BUTTON)"
oscsend 127.0.0.1 7323 /2/push2 f 1
oscsend 127.0.0.1 7323 /2/push2 f 0
wait_until 10 released || true
check "/2/push2: a capital A" "KEYDOWN 16 KEYDOWN 65 CHAR U+0041" "$(input_since 0 '^(KEYDOWN|CHAR)')"
check "/2/push2 0: both keys let go" "KEYUP 65 KEYUP 16" "$(input_since 0 '^KEYUP')"
open_mappings
check "--mappings: the window names the given file" "File: $given" "$(probe text Mappings $ID_FILE)"

# A preset takes the mappings' place once the user says yes, and is saved to the given file.
probe choose Mappings "$ID_PRESET" 0 >/dev/null
preset_line=$(probe text Mappings "$ID_PRESET")
preset_addresses=$(python3 - "$WINDOWS_BIN/presets" "$preset_line" <<'PY'
import json, pathlib, sys
for path in sorted(pathlib.Path(sys.argv[1]).glob("*.json")):
    preset = json.loads(path.read_text(encoding="utf-8"))
    if sys.argv[2].startswith(preset.get("name", path.stem)):
        print(" ".join(m["address"] for m in preset["mappings"]))
        break
PY
)
[[ -n "$preset_addresses" ]] || fail "no preset file for '$preset_line'"
addresses() { rows "$ID_MAPPING_LIST" | cut -d'|' -f2 | tr '\n' ' ' | sed 's/ $//'; }
probe click Mappings "$ID_LOAD_PRESET" >/dev/null
asked() { probe box "Load preset" no >"$work/question" && [[ -s "$work/question" ]]; }
wait_until 10 asked || fail "loading a preset over three mappings asked nothing"
check "the question names what is lost" yes \
  "$(grep -q '3 mappings' "$work/question" && echo yes || echo no)"
sleep 0.5
check "answered no, the mappings stay" "/3/xy /2/push1 /2/push2" "$(addresses)"
probe click Mappings "$ID_LOAD_PRESET" >/dev/null
wait_until 10 probe box "Load preset" yes >/dev/null || fail "the second load asked nothing"
loaded() { [[ "$(addresses)" == "$preset_addresses" ]]; }
wait_until 10 loaded || true
check "answered yes, the preset's mappings ($preset_line)" "$preset_addresses" "$(addresses)"
check "and the given file holds them" "$preset_addresses" "$(python3 -c '
import json, sys
print(" ".join(m["address"] for m in json.load(open(sys.argv[1], encoding="utf-8"))["mappings"]))
' "$work/touchosc.json")"
stop_zeltrak
probe close "Input log" >/dev/null || true

# ---- Cursorcontrol unticked: nothing mapped acts
start_zeltrak --port 7324 --bind 127.0.0.1 --mappings "$(winepath_of "$work/unticked.json")"
xdotool mousemove 100 700
oscsend 127.0.0.1 7324 /3/xy ff 0.5 0.5
# The log shows the datagram handled; the pointer has had its chance to move by then.
handled() { log_text | grep -qx '/3/xy'; }
wait_until 10 handled || fail "the datagram did not reach the log"
sleep 0.5
check "Cursorcontrol unticked: the mapping leaves the pointer" "x:100 y:700" \
  "$(xdotool getmouselocation | cut -d' ' -f1-2)"
stop_zeltrak

finish
