#!/usr/bin/env bash
# zeltrak.exe's remembered settings under Wine: what the user sets in the window (port,
# OSCMonitor, the sources, the window's place and size) comes back at the next start from
# HKCU\Software\Zeltrak; Cursorcontrol never does; options given at start win and are not
# written; --reset-settings forgets.
source "$(dirname "$0")/wine_lib.sh"

wine_start
remembered() { timeout 60 "$WINE" reg query "$SETTINGS_KEY" 2>/dev/null | tr -d '\r' || true; }
port_bound() { ss -Huln "sport = :$1" | grep -q .; }
sources() {
  probe controls Zeltrak | grep -F '|ComboBox|' | sort -n | cut -d'|' -f3 | tr '\n' ' ' | sed 's/ $//'
}

# ---- First run: the user sets everything in the window, then closes it
start_zeltrak --no-announce
wait_until 10 port_bound 7000 || fail "not listening on 7000 at the first start"
probe set-text Zeltrak $ID_PORT_ENTRY 7311 >/dev/null
probe click Zeltrak $ID_SET_PORT >/dev/null
wait_until 10 port_bound 7311 || fail "Set Port 7311"
probe click Zeltrak $ID_MONITOR >/dev/null
probe click Zeltrak $ID_CURSOR_CONTROL >/dev/null
probe choose Zeltrak $ID_X_SOURCE 5 >/dev/null  # Int 1
probe choose Zeltrak $ID_LEFT_SOURCE 0 >/dev/null  # Float 1
read -r _ _ width _ <<<"$(probe place Zeltrak)"
probe move Zeltrak 40 50 "$width" 600 >/dev/null
check "Cursorcontrol ticked in the first run" checked "$(probe checked Zeltrak $ID_CURSOR_CONTROL)"
stop_zeltrak
check "first run ended" 0 "$ZELTRAK_STATUS"
remembered >"$work/remembered"
for value in "port    REG_SZ    7311" "monitor    REG_SZ    false" "xSource    REG_SZ    5" \
             "leftSource    REG_SZ    0" "window/top    REG_SZ    50" "window/height    REG_SZ    600"; do
  check "remembered: ${value%%  *}" yes "$(grep -qF "$value" "$work/remembered" && echo yes || echo no)"
done
check "Cursorcontrol is not remembered" "" "$(grep -i cursor "$work/remembered" || true)"

# ---- Second run: all of it back, Cursorcontrol unticked
start_zeltrak --no-announce
wait_until 10 port_bound 7311 || fail "the remembered port 7311 is not listened on"
check "restart: the Port line" 7311 "$(probe text Zeltrak $ID_PORT)"
check "restart: OSCMonitor" unchecked "$(probe checked Zeltrak $ID_MONITOR)"
check "restart: Cursorcontrol" unchecked "$(probe checked Zeltrak $ID_CURSOR_CONTROL)"
check "restart: the sources" "Int 1 Float 2 Float 1" "$(sources)"
check "restart: the window's place and size" "40 50 $width 600" "$(probe place Zeltrak)"
stop_zeltrak

# ---- Options given at start win, and are not remembered
start_zeltrak --no-announce --port 7312 --cursor-control --no-monitor
wait_until 10 port_bound 7312 || fail "--port 7312 did not win over the remembered port"
check "--cursor-control ticks it" checked "$(probe checked Zeltrak $ID_CURSOR_CONTROL)"
stop_zeltrak
check "--port was not written" yes "$(remembered | grep -qF 'port    REG_SZ    7311' && echo yes || echo no)"
start_zeltrak --no-announce
wait_until 10 port_bound 7311 || fail "the port given at start was remembered"
check "Cursorcontrol unticked again" unchecked "$(probe checked Zeltrak $ID_CURSOR_CONTROL)"
stop_zeltrak

# ---- --reset-settings: the defaults again
start_zeltrak --no-announce --reset-settings
wait_until 10 port_bound 7000 || fail "--reset-settings did not forget the port"
check "reset: OSCMonitor" checked "$(probe checked Zeltrak $ID_MONITOR)"
check "reset: the sources" "Float 1 Float 2 Int 1" "$(sources)"
stop_zeltrak
check "reset: only the window's place is remembered again" "" \
  "$(remembered | grep -E 'port|monitor|Source' || true)"

finish
