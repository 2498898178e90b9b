#!/usr/bin/env bash
# zeltrak.exe's icon, stop shortcut and start at login under Wine: Shell_NotifyIcon succeeds
# (--hidden then shows no window, and the icon docks in an X11 tray, trayer, as Wine puts its
# icons there), the stop shortcut pressed with xdotool while a Wine window has the focus (Wine
# delivers hot keys only then) unticks Cursorcontrol and lets go of the key Zeltrak held there,
# and "Start at login" writes and removes the user's Run value.
source "$(dirname "$0")/wine_lib.sh"
[[ -n "${TRAY_TEST_TRACE:-}" ]] && set -x

wine_start
command -v trayer >/dev/null || fail "trayer is not installed (scripts/deps --test)"
trayer --edge top --align right --widthtype pixel --width 100 --heighttype pixel --height 24 \
  >"$work/trayer.log" 2>&1 &
pids+=($!)
tray_up() { xwininfo -root -tree 2>/dev/null | grep -q '"panel": ("panel" "trayer")'; }
wait_until 10 tray_up || fail "trayer did not come up"
ID_STOP_SWITCH=320
ID_TRAY_BUTTON=322
RUN_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
timeout 60 "$WINE" reg delete "$RUN_KEY" /v Zeltrak /f >/dev/null 2>&1 || true

# ---- The icon: --hidden starts without a window, the icon docked in the tray.
"$WINE" "$WINDOWS_BIN/zeltrak.exe" --hidden --port 7351 --no-announce >"$work/zeltrak.out" \
  2>"$work/zeltrak.err" &
ZELTRAK_PID=$!
pids+=("$ZELTRAK_PID")
docked() { xwininfo -root -tree 2>/dev/null | awk '/"panel": \("panel" "trayer"\)/ { p = 1; next } p && /[0-9]+x[0-9]+\+/ { n++ } END { exit !(n > 1) }'; }
wait_until 60 docked || fail "no icon docked in the tray ($(xwininfo -root -tree | grep -A4 panel))"
check "the icon docks in the tray" yes yes
sleep 1
check "--hidden with a tray: no window shown" no "$(zeltrak_window_shown && echo yes || echo no)"
check "--hidden with a tray: nothing said about a missing tray" "" \
  "$(tr -d '\r' <"$work/zeltrak.err" | grep 'no tray' || true)"
kill "$ZELTRAK_PID"
timeout 20 tail --pid="$ZELTRAK_PID" -f /dev/null || true

# ---- The stop shortcut: Cursorcontrol ticked, key 65 held in a Wine window with the focus.
start_zeltrak --port 7352 --cursor-control --no-announce
check "the stop shortcut is on" checked "$(probe checked Zeltrak $ID_STOP_SWITCH)"
probe input-log "$work/input.log" &
pids+=($!)
wait_until 20 grep -q READY "$work/input.log" || fail "the input log window did not start"
# The X focus on it, so that Wine reads the keys xdotool sends.
input_window=$(xdotool search --name '^Input log$' | head -n 1)
[[ -n "$input_window" ]] || fail "no X window for the input log"
xdotool windowfocus --sync "$input_window"
oscsend 127.0.0.1 7352 /key/down/65
wait_until 10 grep -q 'KEYDOWN 65' "$work/input.log" || fail "the held key did not arrive"
xdotool key ctrl+shift+Pause
unticked() { [[ "$(probe checked Zeltrak $ID_CURSOR_CONTROL)" == unchecked ]]; }
wait_until 10 unticked || true
check "the shortcut unticks Cursorcontrol" unchecked "$(probe checked Zeltrak $ID_CURSOR_CONTROL)"
wait_until 10 grep -q 'KEYUP 65' "$work/input.log" || true
check "the shortcut lets go of the held key" "KEYDOWN 65 KEYUP 65" \
  "$(grep -E '^KEY(DOWN|UP) 65' "$work/input.log" | tr '\n' ' ' | sed 's/ $//')"
log_says() { log_text | grep -q 'Cursorcontrol off: stop shortcut'; }
wait_until 10 log_says || true
check "the log says why" yes "$(log_says && echo yes || echo no)"
probe close "Input log" >/dev/null 2>&1 || true

# ---- Start at login: the button's menu, its second item.
run_value() { timeout 60 "$WINE" reg query "$RUN_KEY" /v Zeltrak 2>/dev/null | tr -d '\r' | grep -i 'REG_SZ' || true; }
toggle_start_at_login() {
  probe click Zeltrak $ID_TRAY_BUTTON >/dev/null
  sleep 1
  # The menu takes the keys Wine reads from its window's X focus.
  local menu
  menu=$(xdotool search --onlyvisible --class 'zeltrak' 2>/dev/null | tail -n 1)
  [[ -n "$menu" ]] && xdotool windowfocus --sync "$menu" 2>/dev/null || true
  xdotool key Down Down Return
}
toggle_start_at_login
written() { [[ -n "$(run_value)" ]]; }
wait_until 20 written || true
check "ticked: the Run value names the program with --hidden" yes \
  "$(run_value | grep -qiE 'zeltrak\.exe" --hidden$' && echo yes || echo no)"
toggle_start_at_login
removed() { [[ -z "$(run_value)" ]]; }
wait_until 20 removed || true
check "unticked: the Run value is removed" yes "$(removed && echo yes || echo no)"
stop_zeltrak
check "the program ended" 0 "$ZELTRAK_STATUS"

finish
