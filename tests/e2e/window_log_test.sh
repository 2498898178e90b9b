#!/usr/bin/env bash
# The monitor log and the reference windows as a screen reader reads them: a UTF-8 string and a
# string in the old code page in one log, each shown as its sender meant it, the rest of the
# lines as before; the reference windows with a vertical scroll bar; a sender refused by
# --allow named once in the log; and no Qt warning on standard error in a session without
# XDG_RUNTIME_DIR.
source "$(dirname "$0")/window_lib.sh"

start_display
start_session_bus
OSC_PORT=7321

# The log's text, one line per line.
log_text() { a11y | awk -F'|' '/^2 text\|\|/ { print $3; exit }' | sed 's/\\n/\n/g'; }

# Not announced: whether a line about that follows depends on this machine's Avahi daemon.
start_window --port "$OSC_PORT" --no-announce
wait_until 10 udp_port_bound || fail "zeltrak does not listen on UDP $OSC_PORT"
check "standard error holds the backend and listening lines alone (no Qt warning)" \
  "$(printf '%s\n' "zeltrak: desktop backend: x11 (XTest)" \
    "zeltrak: listening on UDP port $OSC_PORT (all local addresses)")" "$(cat "$work/zeltrak.log")"

oscsend 127.0.0.1 "$OSC_PORT" /label ss "Grüße aus München" $'Gr\xfc\xdfe'
logged() { log_text | grep -q '^String: Grüße$'; }
wait_until 10 logged || fail "the datagram did not reach the log: $(log_text | tail -n 8)"
check "the log: sizes and labels as before, each string as its sender meant it" \
  "$(printf '%s\n' 'Message, Size:  44 from 127.0.0.1 on port *' /label 'Adresse /label' \
    'Format-Tag: ,ss' 'String: Grüße aus München' 'String: Grüße')" \
  "$(log_text | grep -v '^ *$' | tail -n 6 | sed 's/on port [0-9]*$/on port */')"

# The reference windows: both buttons, then one shown vertical scroll bar in each.
xdotool mousemove --window "$ZELTRAK_WINDOW" 290 340 click 1  # Keycodes
xdotool mousemove --window "$ZELTRAK_WINDOW" 190 340 click 1  # ASCII table
scroll_bars() {
  a11y | awk -F'|' '/^1 / { window = $2 } /scroll bar\|/ && $4 ~ /showing/ { n[window]++ }
    END { for (w in n) print w ": " n[w] }' | sort
}
both_shown() { [[ "$(scroll_bars | grep -c -e '^Special Keycodes: ' -e '^ASCII-Codes: ')" == 2 ]]; }
wait_until 10 both_shown || true
check "each reference window shows one scroll bar" \
  "$(printf '%s\n' 'ASCII-Codes: 1' 'Special Keycodes: 1')" \
  "$(scroll_bars | grep -e '^Special Keycodes: ' -e '^ASCII-Codes: ')"
stop_window

# --allow: a refused sender is named once in the log too, not only on standard error.
start_window --port "$OSC_PORT" --allow 127.0.0.2
wait_until 10 udp_port_bound || fail "zeltrak does not listen on UDP $OSC_PORT"
oscsend 127.0.0.1 "$OSC_PORT" /refused
oscsend 127.0.0.1 "$OSC_PORT" /refused
noted() { log_text | grep -q 'Refused'; }
wait_until 10 noted || fail "the refused sender is not named in the log"
sleep 0.5
check "the refused sender is named once in the log" \
  "Refused datagrams from 127.0.0.1 (not in --allow)" "$(log_text | grep -v '^ *$')"
check "and once on standard error" "zeltrak: refused datagrams from 127.0.0.1 (not in --allow)" \
  "$(grep -F refused "$work/zeltrak.log")"
stop_window

finish
