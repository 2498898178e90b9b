#!/usr/bin/env bash
# zeltrak.exe's ends under Wine other than its window's close: logging off (WM_QUERYENDSESSION
# and WM_ENDSESSION, as Windows sends them, from the probe and from Wine's own end of the
# session) and the console events Ctrl+C and Ctrl+Break when started from a console. Each ends
# the program and lets go of the key it held. Wine cannot send a closed console's event (no
# program can generate it) and refuses Ctrl+Break; the test says so when it does.
source "$(dirname "$0")/wine_lib.sh"

wine_start

# hold_key PORT: a window in front logging input, and key 17 held down there by Zeltrak.
hold_key() {
  probe input-log "$work/input.log" &
  pids+=($!)
  wait_until 20 grep -q READY "$work/input.log" || fail "the input log window did not start"
  oscsend 127.0.0.1 "$1" /key/down/17
  wait_until 10 grep -q 'KEYDOWN 17' "$work/input.log" || fail "the held key did not arrive"
}
# released WHAT: after the end, the input log saw the key let go.
released() {
  check "$1: the held key let go" "KEYDOWN 17 KEYUP 17" \
    "$(grep -E '^KEY' "$work/input.log" | tr '\n' ' ' | sed 's/ $//')"
  # Gone already when the session's end closed it too.
  probe close "Input log" >/dev/null 2>&1 || true
  rm -f "$work/input.log"
}

# ---- Logging off: the messages as the probe sends them to the window, and as Wine's own
# end of the session (wineboot --end-session) sends them to every window
for way in probe wineboot; do
  port=$((7321 + ${#way}))
  start_zeltrak --port "$port" --cursor-control --no-announce
  hold_key "$port"
  if [[ "$way" == probe ]]; then
    check "log-off: the window lets the session end" "may end" "$(probe end-session Zeltrak)"
  else
    timeout 60 "$WINE" wineboot --end-session >/dev/null 2>&1 || fail "wineboot --end-session failed"
  fi
  ZELTRAK_STATUS=timeout
  if timeout 20 tail --pid="$ZELTRAK_PID" -f /dev/null; then
    ZELTRAK_STATUS=0
    wait "$ZELTRAK_PID" || ZELTRAK_STATUS=$?
  fi
  check "log-off ($way): the program ended" 0 "$ZELTRAK_STATUS"
  released "log-off ($way)"
done

# ---- Console events, started from the probe's console as from a command prompt
zeltrak_windows=$(winepath_of "$WINDOWS_BIN/zeltrak.exe")
for event in c break; do
  port=$((7322 + ${#event}))
  trigger=$work/trigger.$event
  timeout 90 "$WINE" "$WINDOWS_BIN/win32_probe.exe" console-run "$event" "$(winepath_of "$trigger")" "$zeltrak_windows" --port "$port" \
    --cursor-control --no-announce >"$work/console.$event" 2>&1 &
  pids+=($!)
  console_pid=$!
  wait_until 60 zeltrak_window_shown || fail "Ctrl+$event: zeltrak.exe showed no window"
  hold_key "$port"
  touch "$trigger"
  timeout 30 tail --pid="$console_pid" -f /dev/null || true
  said=$(tr -d '\r' <"$work/console.$event")
  # Wine 8's console server passes on Ctrl+C only; Ctrl+Break goes through the same handler.
  if [[ "$event" == break && "$said" == "no event (error "*")"* ]]; then
    echo "not run: Wine did not deliver Ctrl+Break (${said%%$'\n'*})"
    probe close Zeltrak >/dev/null || true
    wait_until 20 eval '! zeltrak_window_shown' || fail "zeltrak.exe did not end when closed"
    probe close "Input log" >/dev/null || true
    rm -f "$work/input.log"
    continue
  fi
  check "Ctrl+$event: the program ended" "exit 0" "$said"
  released "Ctrl+$event"
done

finish
