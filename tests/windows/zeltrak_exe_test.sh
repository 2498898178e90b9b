#!/usr/bin/env bash
# zeltrak.exe under Wine on a private X display, end to end: its window and controls, the log
# filled from oscsend line for line as the Linux trace writes it, the cursor, clicks, wheels,
# keys and text reaching Wine, --port and Set Port, a port in use, a bad option, the
# announcement without a DNS-SD service, the end releasing what it held; then the installer and
# uninstaller. LINUX_TRACE names a Linux build of zeltrak-trace;
# SETUP_EXE the installer (its case is left out without it); SCREENSHOT where the window's
# picture goes.
source "$(dirname "$0")/wine_lib.sh"
: "${LINUX_TRACE:?LINUX_TRACE must name a Linux zeltrak-trace}"

wine_start

# ---- A bad command line: exit status 2 and the reason, no window
set +e
timeout 60 "$WINE" "$WINDOWS_BIN/zeltrak.exe" --port 65536 >"$work/bad.out" 2>"$work/bad.err"
status=$?
set -e
check "bad option: exit status" 2 "$status"
check "bad option: says why" yes "$(grep -qF -- "bad value '65536' for --port" "$work/bad.err" && echo yes || echo no)"
set +e
timeout 60 "$WINE" "$WINDOWS_BIN/zeltrak.exe" --frobnicate >/dev/null 2>"$work/unknown.err"
status=$?
set -e
check "unknown option: exit status" 2 "$status"
# A mapping file that is invalid ends the start too, with its one line.
printf '{"mappings": [{"address": "/2/push1", "action": "press"}]}' >"$work/bad-mappings.json"
set +e
timeout 60 "$WINE" "$WINDOWS_BIN/zeltrak.exe" --mappings "$work/bad-mappings.json" >/dev/null \
  2>"$work/mappings.err"
status=$?
set -e
check "bad mapping file: exit status" 2 "$status"
check "bad mapping file: names the file, the place and what is wrong" yes \
  "$(tr -d '\r' <"$work/mappings.err" | grep -qF -- "bad-mappings.json, line 1, column 39: unknown action \"press\"" && echo yes || echo no)"

# Under Wine, which has no DNS-SD service, the announcement says so in one line.
no_dns_sd="zeltrak: not announced on the network: this Windows has no DNS-SD service (DnsServiceRegister, Windows 10 1809 and later)"
announce_lines() { tr -d '\r' <"$work/zeltrak.err" | grep -cF "not announced" || true; }

# ---- The window, its controls, the screenshot
start_zeltrak --port 7301 --no-announce
probe controls Zeltrak >"$work/controls"
for text in "Set Port" "Cursorcontrol" "OSCMonitor" "X-Coordinate" "Y-Coordinate" "Mouse-Down" \
            "Keycodes" "ASCII table" "Clear" "Host name:" "Buffer size" "ScreenSize"; do
  check "control '$text'" yes "$(grep -qF "|$text" "$work/controls" && echo yes || echo no)"
done
check "port line" 7301 "$(probe text Zeltrak $ID_PORT)"
# Wine has none of the designed faces; whatever stands in, every caption of the function group
# (the three source captions and the five help lines) keeps its text inside its box: in a picture
# of the screen no dark pixel touches the box's right edge, as a cut character would.
import -window root "$work/screen.png"
for id in 118 120 122 124 125 126 127 128; do
  read -r left top width height <<<"$(probe control-rect Zeltrak "$id" | tr -d '\r')"
  darkest=$(convert "$work/screen.png" -crop "1x${height}+$((left + width - 1))+${top}" \
    -colorspace gray -format '%[fx:int(255*minima)]' info:)
  check "caption $id ($(probe text Zeltrak "$id")): its text ends inside its box" yes \
    "$( ((darkest > 128)) && echo yes || echo "no, a pixel of gray $darkest on its right edge")"
done
check "the listening line" "zeltrak: listening on UDP port 7301 (all local addresses)" \
  "$(tr -d '\r' <"$work/zeltrak.err" | grep '^zeltrak: listening')"
check "port entry" 7301 "$(probe text Zeltrak $ID_PORT_ENTRY)"
check "sources" "Float 1 Float 2 Int 1" \
  "$(grep -F '|ComboBox|' "$work/controls" | sort -n | cut -d'|' -f3 | tr '\n' ' ' | sed 's/ $//')"
# The reference windows, with every line of their lists.
probe click Zeltrak 129 >/dev/null
probe click Zeltrak 130 >/dev/null
reference_shown() { probe controls "$1" >"$work/reference" && grep -qF "$2" "$work/reference"; }
for reference in "Special Keycodes|VK_OEM_CLEAR = 254;" "ASCII-Codes|127 DEL"; do
  title=${reference%%|*}
  wait_until 20 reference_shown "$title" "${reference#*|}" && echo "ok: $title shows its last line" ||
    { echo "FAIL: $title: $(head -c 300 "$work/reference")" >&2; failures=$((failures + 1)); }
  probe close "$title" >/dev/null || true
done
check "listening on 7301" yes "$(ss -Huln 'sport = :7301' | grep -q . && echo yes || echo no)"

# ---- The log: the same datagrams to zeltrak.exe and to the Linux trace
"$LINUX_TRACE" --port 7401 >"$work/trace.out" 2>"$work/trace.err" &
pids+=($!)
wait_until 10 grep -q 'listening' "$work/trace.err" || fail "the Linux trace did not listen"
send_all() {
  oscsend 127.0.0.1 "$1" /test i 1
  oscsend 127.0.0.1 "$1" /cursor ff 0.25 0.75
  oscsend 127.0.0.1 "$1" /text sif "Grüße aus München" 42 -1.5
  oscsend 127.0.0.1 "$1" /KEY/UP/65
}
send_all 7301
send_all 7401
messages() { (($(grep -c '^Message' "$1" || true) >= 4)); }
log_has_all() { log_text >"$work/log" && messages "$work/log"; }
wait_until 10 messages "$work/trace.out" || fail "the Linux trace saw $(grep -c '^Message' "$work/trace.out") datagrams"
wait_until 20 log_has_all || fail "the log holds $(grep -c '^Message' "$work/log") datagrams"
# The sender's port is the one thing that differs; the log starts with its blank line. Both show
# a string that is valid UTF-8 as UTF-8.
masked() { sed -E 's/ on port [0-9]+$/ on port <port>/' "$1"; }
if diff <(printf ' \n'; masked "$work/trace.out") <(masked "$work/log") >"$work/log.diff"; then
  echo "ok: the log holds the Linux trace's $(wc -l <"$work/trace.out") lines"
else
  echo "FAIL: the log differs from the Linux trace:" >&2
  head -n 20 "$work/log.diff" >&2
  failures=$((failures + 1))
fi
# The picture of the window, with the log as the datagrams left it.
if [[ -n "${SCREENSHOT:-}" ]]; then
  read -r left top width height <<<"$(probe rect Zeltrak)"
  import -window root -crop "${width}x${height}+${left}+${top}" +repage "$SCREENSHOT"
  echo "screenshot: $SCREENSHOT (${width}x${height})"
fi
stop_zeltrak
check "closed window ends the program" 0 "$ZELTRAK_STATUS"
check "--no-announce: no announcement" 0 "$(announce_lines)"

# ---- Set Port moves the listener; a port in use gives the error box
start_zeltrak --port 7302
port_bound() { ss -Huln "sport = :$1" | grep -q .; }
wait_until 10 port_bound 7302 || fail "nothing listens on 7302"
probe set-text Zeltrak $ID_PORT_ENTRY 7303 >/dev/null
probe click Zeltrak $ID_SET_PORT >/dev/null
port_moved() { [[ "$(probe text Zeltrak $ID_PORT)" == 7303 ]]; }
wait_until 10 port_moved || fail "Set Port: the port line says $(probe text Zeltrak $ID_PORT)"
check "Set Port: listening on 7303" yes "$(port_bound 7303 && echo yes || echo no)"
check "Set Port: 7302 let go" no "$(port_bound 7302 && echo yes || echo no)"
oscsend 127.0.0.1 7303 /after/set/port
after_set_port() { log_text | grep -qx '/after/set/port'; }
wait_until 10 after_set_port && echo "ok: a datagram to the new port reaches the log" ||
  { echo "FAIL: nothing to the new port reached the log" >&2; failures=$((failures + 1)); }
# The Linux trace holds 7401; Set Port to it fails.
probe set-text Zeltrak $ID_PORT_ENTRY 7401 >/dev/null
probe click Zeltrak $ID_SET_PORT >/dev/null
box_text() { probe box zeltrak >"$work/box" && [[ -s "$work/box" ]]; }
wait_until 10 box_text || fail "no error box for a port in use"
echo "error box: $(tr '\n' ' ' <"$work/box")"
no_box() { ! probe box zeltrak >/dev/null; }
wait_until 10 no_box || fail "the error box did not close"
check "error box names the failed bind" yes "$(grep -qi 'bind\|gebunden\|10048' "$work/box" && echo yes || echo no)"
stop_zeltrak
check "closed after the error box" 0 "$ZELTRAK_STATUS"
# Announced at the start and moved by each Set Port: the missing service said once only.
check "no DNS-SD service: said once, through two Set Ports" "$no_dns_sd" \
  "$(tr -d '\r' <"$work/zeltrak.err" | grep -F "not announced")"

# ---- Cursor, click and keys reach Wine; closing releases what was held
# Bound to the loopback address, where no one on the network could reach it: not announced.
start_zeltrak --port 7304 --cursor-control --bind 127.0.0.1
probe input-log "$work/input.log" &
pids+=($!)
wait_until 20 grep -q READY "$work/input.log" || fail "the input log window did not start"
oscsend 127.0.0.1 7304 /cursor ff 0.25 0.75
pointer_at() { [[ "$(xdotool getmouselocation)" == "x:$1 y:$2 "* ]]; }
wait_until 10 pointer_at 480 810 && echo "ok: /cursor 0.25 0.75 puts the pointer at 480,810" ||
  { echo "FAIL: the pointer is at $(xdotool getmouselocation)" >&2; failures=$((failures + 1)); }
oscsend 127.0.0.1 7304 /cursor ff 0.1 0.1
oscsend 127.0.0.1 7304 /cursor/left/down
oscsend 127.0.0.1 7304 /cursor/left/up
clicked() { grep -q LBUTTONUP "$work/input.log"; }
wait_until 10 clicked || true
check "click reached the Wine window" "LBUTTONDOWN 0 LBUTTONUP 0" \
  "$(grep BUTTON "$work/input.log" | tr '\n' ' ' | sed 's/ $//')"
oscsend 127.0.0.1 7304 /key/down/16+65
oscsend 127.0.0.1 7304 /key/up/16+65
typed() { grep -q 'KEYUP 16' "$work/input.log"; }
wait_until 10 typed || true
check "Shift+A reached the Wine window" "KEYDOWN 16 KEYDOWN 65 CHAR U+0041 KEYUP 16 KEYUP 65" \
  "$(grep -E '^(KEY|CHAR)' "$work/input.log" | tr '\n' ' ' | sed 's/ $//')"
# Wheels in 120ths of a notch, a half notch as 60; the middle and side buttons.
before=$(wc -l <"$work/input.log")
for turn in "wheel f 1.0" "wheel f -1.0" "wheel f 0.5" "hwheel f 1.0" "hwheel f -0.5"; do
  read -r wheel types value <<<"$turn"
  oscsend 127.0.0.1 7304 "/cursor/$wheel" "$types" "$value"
done
for button in middle back forward; do
  oscsend 127.0.0.1 7304 "/cursor/$button/down"
  oscsend 127.0.0.1 7304 "/cursor/$button/up"
done
new_input() { tail -n +$((before + 1)) "$work/input.log" | grep -E "$1" | tr '\n' ' ' | sed 's/ $//'; }
wait_until 10 grep -q 'XBUTTONUP 2' "$work/input.log" || true
check "wheels reached the Wine window" "WHEEL 120 WHEEL -120 WHEEL 60 HWHEEL 120 HWHEEL -60" \
  "$(new_input 'WHEEL')"
check "middle and side buttons reached the Wine window" \
  "MBUTTONDOWN 0 MBUTTONUP 0 XBUTTONDOWN 1 XBUTTONUP 1 XBUTTONDOWN 2 XBUTTONUP 2" \
  "$(new_input '^(M|X)BUTTON')"
# Text as characters, whatever the keyboard's layout has.
before=$(wc -l <"$work/input.log")
oscsend 127.0.0.1 7304 /key/text s "ü"
oscsend 127.0.0.1 7304 /key/text s "Grüße, €!"
typed_text() { (($(grep -c '^CHAR' <(tail -n +$((before + 1)) "$work/input.log")) >= 10)); }
wait_until 10 typed_text || true
check "/key/text reached the Wine window as characters" \
  "CHAR U+00FC CHAR U+0047 CHAR U+0072 CHAR U+00FC CHAR U+00DF CHAR U+0065 CHAR U+002C CHAR U+0020 CHAR U+20AC CHAR U+0021" \
  "$(new_input '^CHAR')"
before=$(wc -l <"$work/input.log")
oscsend 127.0.0.1 7304 /key/down/17
held() { grep -q 'KEYDOWN 17' "$work/input.log"; }
wait_until 10 held || fail "the held key did not arrive"
stop_zeltrak
check "closed while holding a key: ended" 0 "$ZELTRAK_STATUS"
check "--bind 127.0.0.1: no announcement" 0 "$(announce_lines)"
check "closing released the held key" "KEYDOWN 17 KEYUP 17" \
  "$(tail -n +$((before + 1)) "$work/input.log" | grep -E '^KEY' | tr '\n' ' ' | sed 's/ $//')"
probe close "Input log" >/dev/null || true

# ---- The installer: silent install, start from the Start menu, silent uninstall
if [[ -n "${SETUP_EXE:-}" ]]; then
  drive_c=$WINEPREFIX/drive_c
  installed=$drive_c/Program\ Files/Zeltrak
  menu=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Zeltrak
  key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zeltrak'
  # Everything in the prefix but Wine's own changing files, before and after.
  prefix_files() { (cd "$drive_c" && find . -path ./windows -prune -o -path ./users -prune -o -print | sort); }
  prefix_files >"$work/files.before"
  timeout 120 "$WINE" "$SETUP_EXE" /S || fail "the silent install failed"
  timeout 60 "$WINESERVER" -w 2>/dev/null || true
  check "installed files" "LICENSE.txt README.md WINDOWS.md presets uninstall.exe zeltrak.exe" \
    "$(ls "$installed" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')"
  check "installed presets" "$(cd "$ZELTRAK_SOURCE/packaging/presets" && ls *.json | tr '\n' ' ' | sed 's/ $//')" \
    "$(ls "$installed/presets" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')"
  check "Start-menu shortcut" yes "$([[ -f "$menu/Zeltrak.lnk" ]] && echo yes || echo no)"
  timeout 60 "$WINE" reg query "$key" 2>/dev/null | tr -d '\r' >"$work/uninstall.reg" || true
  for value in "DisplayName    REG_SZ    Zeltrak" "Publisher    REG_SZ    The Zeltrak developers" \
               "DisplayVersion    REG_SZ    $(sed -n 's/^project(Zeltrak VERSION \([0-9.]*\).*/\1/p' "$ZELTRAK_SOURCE/CMakeLists.txt")"; do
    check "Add/Remove Programs: ${value%%  *}" yes "$(grep -qF "$value" "$work/uninstall.reg" && echo yes || echo no)"
  done
  # As a user starts it: the shortcut of its Start-menu folder.
  (cd "$menu" && "$WINE" start /wait /unix "$menu/Zeltrak.lnk" >/dev/null 2>&1) &
  ZELTRAK_PID=$!
  pids+=("$ZELTRAK_PID")
  wait_until 60 zeltrak_window_shown && echo "ok: the installed zeltrak.exe starts from the Start menu" ||
    { echo "FAIL: the Start-menu shortcut showed no window" >&2; failures=$((failures + 1)); }
  stop_zeltrak
  check "the installed zeltrak.exe ends when closed" 0 "$ZELTRAK_STATUS"
  timeout 60 "$WINESERVER" -w 2>/dev/null || true
  timeout 120 "$WINE" "$installed/uninstall.exe" /S || fail "the silent uninstall failed"
  # The uninstaller runs from a copy of itself and returns at once; wait for the copy.
  timeout 60 "$WINESERVER" -w 2>/dev/null || true
  check "uninstall: no file left" "" "$(comm -13 "$work/files.before" <(prefix_files) | tr '\n' ' ')"
  check "uninstall: no registry key left" no \
    "$(timeout 60 "$WINE" reg query "$key" >/dev/null 2>&1 && echo yes || echo no)"
  # The user's settings are the user's: the run from the Start menu remembered its place.
  check "uninstall: the user's settings stay" yes \
    "$(timeout 60 "$WINE" reg query "$SETTINGS_KEY" /v window/top >/dev/null 2>&1 && echo yes || echo no)"
fi

finish
