#!/usr/bin/env bash
# Settings that cannot be saved, end to end: with the settings folder read-only (a read-only
# bind mount, which stops root too) or a file where the folder should be, Set Port and
# OSCMonitor still act, and one note names the folder and the reason, in the window's log (as
# a screen reader reads it) and on standard error, however many settings are changed.
source "$(dirname "$0")/private_ns.sh"
source "$(dirname "$0")/window_lib.sh"

start_display
start_session_bus
folder=$XDG_CONFIG_HOME/zeltrak
log_text() { a11y | awk -F'|' '/^2 text\|\|/ { print $3; exit }' | sed 's/\\n/\n/g'; }
listening_on() { [[ -n "$(ss -Hlun "sport = :$1")" ]]; }

# Starts zeltrak, changes the port and OSCMonitor (two writes), and checks one note of WHY.
check_unsaved() {
  local what=$1 why=$2 port=$3
  local note="The settings cannot be saved ($why). Zeltrak works on with them, but they will not be there at the next start."
  start_window --no-announce
  wait_until 10 listening_on "$4" || fail "$what: not listening on the port read at start, $4"
  set_port "$port"
  wait_until 10 listening_on "$port" || fail "$what: Set Port $port did not move the listener"
  xdotool mousemove --window "$ZELTRAK_WINDOW" 210 152 click 1  # OSCMonitor off: a second write
  unticked() { [[ "$(check_box_states OSCMonitor)" != checked* ]]; }
  wait_until 10 unticked || fail "$what: OSCMonitor was not unticked"
  noted() { log_text | grep -qF "$note"; }
  wait_until 10 noted || true
  check "$what: one note in the window" "$note" "$(log_text | grep -F 'settings cannot be saved')"
  check "$what: Set Port worked on" "$port" "$(status_value 'Port:')"
  stop_window
  check "$what: the same, once, on standard error" "zeltrak: $note" \
    "$(grep -F 'settings cannot be saved' "$work/zeltrak.log")"
}

# A read-only folder that holds a remembered port: it is read, and nothing new is kept.
mkdir -p "$folder"
printf '[General]\nport=7441\n' >"$folder/zeltrak.conf"
if [[ $(id -u) -eq 0 ]]; then
  mount --bind "$folder" "$folder" && mount -o remount,bind,ro "$folder" ||
    fail "cannot make $folder read-only"
  reason="Read-only file system"
else
  chmod 555 "$folder"
  reason="Permission denied"
fi
check_unsaved "read-only folder" "$folder: $reason" 7442 7441
check "read-only folder: the remembered port is as it was" "port=7441" \
  "$(grep '^port=' "$folder/zeltrak.conf")"
if [[ $(id -u) -eq 0 ]]; then umount "$folder"; else chmod 755 "$folder"; fi

# A file where the folder should be.
rm -rf "$folder"
: >"$folder"
check_unsaved "a file for the folder" "$folder: Not a directory" 7443 7000

finish
