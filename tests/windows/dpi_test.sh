#!/usr/bin/env bash
# zeltrak.exe at 144 dpi under Wine (LogPixels, as Windows' scale of 150 % sets it): its
# controls and its window, and the Mappings window with its controls, 1.5 times their size at
# 96 dpi, and the window's remembered size
# coming back at the new scale.
source "$(dirname "$0")/wine_lib.sh"

wine_start
desktop_key='HKCU\Control Panel\Desktop'
set_dpi() {
  if [[ "$1" == 96 ]]; then
    timeout 60 "$WINE" reg delete "$desktop_key" /v LogPixels /f >/dev/null 2>&1 || true
  else
    timeout 60 "$WINE" reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
      fail "cannot set LogPixels"
  fi
}
trap 'set_dpi 96; cleanup' EXIT
# Set Port, the port entry, Cursorcontrol, Keycodes, Mappings: buttons, an entry and a check box.
controls=("$ID_SET_PORT" "$ID_PORT_ENTRY" "$ID_CURSOR_CONTROL" 129 "$ID_MAPPINGS")
# sizes: the window's outer width and height, then each control's, one "W H" a line.
sizes() {
  probe place Zeltrak | cut -d' ' -f3-
  local id
  for id in "${controls[@]}"; do probe control-rect Zeltrak "$id" | cut -d' ' -f3-; done
  # The Mappings window's client area (its fixed frame is the system's), its seen list and its
  # Add button.
  probe click Zeltrak "$ID_MAPPINGS" >/dev/null
  wait_until 20 probe shown Mappings || fail "no Mappings window"
  probe rect Mappings | cut -d' ' -f3-
  for id in 101 140; do probe control-rect Mappings "$id" | cut -d' ' -f3-; done
}

set_dpi 96
start_zeltrak --no-announce --port 7341
sizes >"$work/sizes.96"
stop_zeltrak
set_dpi 144
start_zeltrak --no-announce --port 7341
sizes >"$work/sizes.144"
stop_zeltrak
# 1.5 times, rounded half up as MulDiv rounds.
check "at 144 dpi: the window and its controls 1.5 times as large" \
  "$(awk '{ printf "%d %d\n", int(($1 * 3 + 1) / 2), int(($2 * 3 + 1) / 2) }' "$work/sizes.96")" \
  "$(cat "$work/sizes.144")"
check "the sizes at 96 dpi are the designed ones (Set Port 75x22)" "75 22" "$(sed -n 2p "$work/sizes.96")"

finish
