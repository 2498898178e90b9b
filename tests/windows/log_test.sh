#!/usr/bin/env bash
# zeltrak.exe's log under Wine as its user works it: text typed into it with xdotool between
# datagrams from oscsend (Backspace, Tab and Return too), then Ctrl+A and Ctrl+C; the clipboard
# (CF_UNICODETEXT, read back by the probe) holds the typed text and every trace line as the
# Linux trace writes it, the same as the log's WM_GETTEXT. Then keyboard selection with Shift,
# Ctrl+Insert, pasting (an empty clipboard pastes nothing), Shift+Delete, the right button's menu,
# WM_SETTEXT and Clear.
# LINUX_TRACE names a Linux build of zeltrak-trace.
source "$(dirname "$0")/wine_lib.sh"
: "${LINUX_TRACE:?LINUX_TRACE must name a Linux zeltrak-trace}"

wine_start
"$LINUX_TRACE" --port 7462 >"$work/trace.out" 2>"$work/trace.err" &
pids+=($!)
wait_until 10 grep -q 'listening' "$work/trace.err" || fail "the Linux trace did not listen"
start_zeltrak --port 7362 --no-announce

# The X focus on the window and the keyboard focus in the log, by a click into it.
zeltrak_window=$(xdotool search --name '^Zeltrak$' | head -n 1)
[[ -n "$zeltrak_window" ]] || fail "no X window for Zeltrak"
xdotool windowfocus --sync "$zeltrak_window" 2>/dev/null || true
read -r left top width height <<<"$(probe control-rect Zeltrak "$ID_LOG")"
xdotool mousemove $((left + width / 2)) $((top + height - 20)) click 1
log_focused() { [[ "$(probe focus Zeltrak)" == "$ID_LOG" ]]; }
wait_until 10 log_focused || fail "a click into the log gave it no focus ($(probe focus Zeltrak))"

# Each batch goes to both; the log holds it once its last line came.
trace_lines=0
send_batch() {
  local port
  for port in 7362 7462; do
    oscsend 127.0.0.1 "$port" "/batch/$1" i "$1"
    oscsend 127.0.0.1 "$port" /text sf "Grüße $1" 0.5
  done
  wait_until 10 test "$(grep -c '^Message' "$work/trace.out")" -ge $((2 * $1)) ||
    fail "the Linux trace saw $(grep -c '^Message' "$work/trace.out") datagrams"
  logged() { log_text | grep -qx 'String: Grüße '"$1"; }
  wait_until 20 logged "$1" || fail "batch $1 did not reach the log: $(log_text | tail -n 3)"
}
# The trace's lines since the last call, the senders' ports masked.
masked() { sed -E 's/ on port [0-9]+$/ on port <port>/'; }
new_trace() {
  tail -n +$((trace_lines + 1)) "$work/trace.out" | masked
  trace_lines=$(wc -l <"$work/trace.out")
}
typed() { xdotool type --delay 40 "$1"; }

send_batch 1
{ printf ' \n'; new_trace; } >"$work/expected"
# The caret stands at the end after each take: what is typed follows the last line.
typed "Hello lag"
xdotool key --delay 40 BackSpace BackSpace BackSpace
typed "log"
xdotool key --delay 40 Tab
typed "one"
xdotool key --delay 40 Return
wait_for_typed() { log_text | grep -qxF "$1"; }
wait_until 10 wait_for_typed $'Hello log\tone' ||
  fail "the typed line is not in the log: $(log_text | tail -n 2 | od -c | head -n 5)"
printf 'Hello log\tone\n' >>"$work/expected"
send_batch 2
new_trace >>"$work/expected"
# Typed text without a line break: the log's next line goes behind a break of its own.
typed "two"
wait_until 10 wait_for_typed two || fail "'two' is not in the log"
send_batch 3
printf 'two\n' >>"$work/expected"
new_trace | head -c -1 >>"$work/expected"

xdotool key --delay 40 ctrl+a ctrl+c
clipboard_has() { probe clipboard >"$work/clipboard" && [[ -s "$work/clipboard" ]]; }
wait_until 10 clipboard_has || fail "Ctrl+A Ctrl+C left no text on the clipboard"
if diff "$work/expected" <(masked <"$work/clipboard") >"$work/clipboard.diff"; then
  echo "ok: the clipboard holds the typed text and the trace's $(wc -l <"$work/trace.out") lines"
else
  echo "FAIL: the clipboard differs from what was typed and traced:" >&2
  head -n 20 "$work/clipboard.diff" >&2
  failures=$((failures + 1))
fi
# CR LF between lines, as an edit's text; the same as WM_GETTEXT.
timeout 30 "$WINE" "$WINDOWS_BIN/win32_probe.exe" clipboard >"$work/clipboard.raw"
check "the clipboard breaks lines with CR LF" "$(($(wc -l <"$work/clipboard") ))" \
  "$(grep -c $'\r$' "$work/clipboard.raw")"
check "the clipboard holds the log's whole text" "$(log_text | md5sum)" "$(md5sum <"$work/clipboard")"

# Keyboard selection: Ctrl+End, Shift+Up and Shift+Home take the last two lines.
xdotool key --delay 40 ctrl+End shift+Up shift+Home ctrl+Insert
wait_until 10 test "$(probe clipboard | wc -l)" -eq 1 || true
check "Shift+Up Shift+Home, Ctrl+Insert: the last two lines" \
  "$(tail -n 2 "$work/expected")" "$(probe clipboard)"

# An empty clipboard pastes nothing; a text is pasted at the caret, replacing the selection.
before=$(log_text | md5sum)
probe set-clipboard "" >/dev/null
xdotool key --delay 40 ctrl+End ctrl+v
sleep 1
check "an empty paste leaves the log as it is" "$before" "$(log_text | md5sum)"
probe set-clipboard $'pasted\r\nline' >/dev/null
xdotool key --delay 40 shift+Insert
wait_until 10 wait_for_typed line || true
check "Shift+Insert pastes at the end" "$(tail -n 1 "$work/expected")pasted|line" \
  "$(log_text | tail -n 2 | tr '\n' '|')"
# Shift+Delete cuts the selection: the pasted "line", selected with Shift+Home.
xdotool key --delay 40 shift+Home shift+Delete
# The log's last line with its line break, if any, and an x behind.
last_line() { log_text | tail -n 1; echo x; }
cut_gone() { [[ "$(last_line)" == *$'pasted\nx' ]]; }
wait_until 10 cut_gone || true
check "Shift+Delete cut the selected line" "line" "$(probe clipboard)"
check "Shift+Delete: the line is gone, the break before it stays" \
  "$(tail -n 1 "$work/expected")pasted"$'\nx' "$(last_line)"

# The right button's menu: Select All, then Copy.
probe set-clipboard "not from the menu" >/dev/null
xdotool key --delay 40 ctrl+End
read -r left top width height <<<"$(probe control-rect Zeltrak "$ID_LOG")"
xdotool mousemove $((left + 40)) $((top + height - 30)) click 3
sleep 0.5
xdotool key a
xdotool mousemove $((left + 40)) $((top + height - 30)) click 3
sleep 0.5
xdotool key c
menu_copied() { [[ "$(probe clipboard)" != "not from the menu" ]]; }
wait_until 10 menu_copied || true
check "the menu's Select All and Copy: the whole log" "$(log_text | md5sum)" \
  "$(probe clipboard | md5sum)"

# Tools set and read the text as an edit's.
probe set-text Zeltrak "$ID_LOG" "set by a tool" >/dev/null
check "WM_SETTEXT sets the whole text" "set by a tool" "$(log_text)"
oscsend 127.0.0.1 7362 /after/set
after_set() { log_text | grep -qx '/after/set'; }
wait_until 10 after_set || fail "no datagram reached the log after WM_SETTEXT"
check "the next line goes behind the set text" "set by a tool|Message" \
  "$(log_text | head -n 2 | cut -d, -f1 | tr '\n' '|' | sed 's/|$//')"

# Clear empties it, the initial blank line included; the next datagram starts it anew.
probe click Zeltrak 132 >/dev/null
cleared() { [[ -z "$(log_text)" ]]; }
wait_until 10 cleared || true
check "Clear empties the log" "" "$(log_text)"
oscsend 127.0.0.1 7362 /after/clear
after_clear() { log_text | grep -qx '/after/clear'; }
wait_until 10 after_clear || fail "no datagram reached the log after Clear"
check "after Clear the log holds the new datagram alone" 1 "$(log_text | grep -c '^Message')"
stop_zeltrak
check "closed window ends the program" 0 "$ZELTRAK_STATUS"
finish
