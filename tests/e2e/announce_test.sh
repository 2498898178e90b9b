#!/usr/bin/env bash
# Found on the network: the real zeltrak announces itself through a real Avahi daemon as an
# _osc._udp service, as avahi-browse sees it; follows Set Port; comes back after the daemon
# restarts; is gone when the program ends; takes the next name when its own is taken; and is not
# announced with --no-announce or on a loopback address; bound to one address, it is announced
# only on the interface that holds it. The daemon is the test's own, on a system bus of the
# test's own, in a mount and network namespace of the test's own with two multicast interfaces
# (an end of a veth pair each) besides lo.

if [[ "${ZELTRAK_ANNOUNCE_ISOLATED:-}" != 1 ]]; then
  for tool in unshare ip dbus-daemon dbus-send avahi-daemon avahi-browse; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/deps --test)" >&2; exit 1; }
  done
  # As root the namespaces need nothing else; otherwise a user namespace grants them.
  namespaces=(--net --mount)
  [[ $(id -u) -eq 0 ]] || namespaces=(--map-root-user --net --mount)
  ZELTRAK_ANNOUNCE_ISOLATED=1 exec unshare "${namespaces[@]}" bash "$0" "$@"
fi

source "$(dirname "$0")/listener_common.sh"

ip link set lo up
ip link add zt0 type veth peer name zt1
ip addr add 10.77.0.1/24 dev zt0
ip link add zt2 type veth peer name zt3
ip addr add 10.78.0.1/24 dev zt2
for link in zt1 zt0 zt3 zt2; do ip link set "$link" up; done
# The daemon's pid file and socket, and the X sockets, in this mount namespace only.
mount -t tmpfs tmpfs /run
mkdir -p /run/avahi-daemon /tmp/.X11-unix
mount -t tmpfs tmpfs /tmp/.X11-unix

work=$(mktemp -d)
# What the programs remember stays in the test's folder.
rm -rf "$XDG_CONFIG_HOME"
export XDG_CONFIG_HOME=$work/config
pids=()
bus_pid="" avahi_pid=""
cleanup() {
  # The programs first, so that they end with their display and bus still there.
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do timeout 10 tail --pid="$pid" -f /dev/null 2>/dev/null || true; done
  for pid in $avahi_pid $bus_pid; do kill "$pid" 2>/dev/null || true; done
  xvfb_stop
  wait 2>/dev/null || true
  rm -rf "$work"
}

cat >"$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <listen>unix:path=$work/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
EOF
cat >"$work/avahi.conf" <<EOF
[server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=zt0,zt2
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
EOF

dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile >"$work/bus.log" 2>&1 &
bus_pid=$!
wait_for 50 test -S "$work/bus" || fail "the test's system bus did not start: $(cat "$work/bus.log")"
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/bus

avahi_running() {
  dbus-send --system --print-reply --dest=org.freedesktop.Avahi / \
    org.freedesktop.Avahi.Server.GetState 2>/dev/null | grep -q 'int32 2'
}
start_avahi() {
  avahi-daemon -f "$work/avahi.conf" --no-drop-root --no-chroot --no-rlimits \
    >>"$work/avahi.log" 2>&1 &
  avahi_pid=$!
  wait_for 100 avahi_running || fail "avahi-daemon did not start: $(tail -n 5 "$work/avahi.log")"
}
stop_avahi() {
  kill "$avahi_pid"
  timeout 10 tail --pid="$avahi_pid" -f /dev/null || fail "avahi-daemon did not end"
  avahi_pid=""
}

# The resolved _osc._udp services as "name;port;TXT" lines, sorted, names unescaped.
services() {
  timeout 10 avahi-browse -rpt _osc._udp 2>/dev/null |
    awk -F';' '$1 == "=" { print $4 ";" $9 ";" $10 }' | sed 's/\\032/ /g; s/\\035/#/g' | sort -u
}
# The same as "interface;name;port" lines: where each is announced.
services_where() {
  timeout 10 avahi-browse -rpt _osc._udp 2>/dev/null |
    awk -F';' '$1 == "=" { print $2 ";" $4 ";" $9 }' | sed 's/\\032/ /g; s/\\035/#/g' | sort -u
}
# listed_as LISTING LINE...: waits up to 20 s until the LISTING function prints exactly the
# lines given.
listed_as() {
  local listing=$1 expected
  shift
  expected=$(printf '%s\n' "$@" | sed '/^$/d' | sort -u)
  local deadline=$((SECONDS + 20))
  while ((SECONDS < deadline)); do
    [[ "$("$listing")" == "$expected" ]] && return 0
    sleep 0.2
  done
  return 1
}
services_are() { listed_as services "$@"; }

# Starts zeltrak with the options given; its standard error goes to $work/zeltrak-N.log.
start_zeltrak_with() {
  "${ZELTRAK_BIN}/zeltrak" "$@" >"$work/zeltrak-${#pids[@]}.log" 2>&1 &
  pids+=($!)
}

host=$(hostname)
name="Zeltrak on $host"

start_display

# Started before the daemon: the user is told once, and it is announced once the daemon is up.
start_zeltrak_with
log=$work/zeltrak-0.log
wait_for 100 udp_port_bound 7000 || fail "nothing is bound to UDP port 7000: $(cat "$log")"
wait_for 100 grep -q 'not announced on the network: no Avahi daemon is running' "$log" ||
  fail "no word that the daemon is missing: $(cat "$log")"
start_avahi
services_are "$name;7000;\"txtvers=1\"" || fail "not announced on port 7000: '$(services)'"
listed_as services_where "zt0;$name;7000" "zt2;$name;7000" ||
  fail "not announced on both interfaces: '$(services_where)'"
echo "ok: announced as \"$name\" on port 7000 with txtvers=1 on both interfaces, once the daemon started"

# Set Port, typed and clicked with real X input.
window=$(xdotool search --name '^Zeltrak$' | head -n 1)
xdotool windowfocus --sync "$window"
click_at "$EDIT1_X" "$EDIT1_Y"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 7011
click_at "$SETPORT_X" "$SETPORT_Y"
wait_for 50 udp_port_bound 7011 || fail "Set Port did not move the listener to 7011"
services_are "$name;7011;\"txtvers=1\"" || fail "not moved to port 7011: '$(services)'"
echo "ok: Set Port moved the announcement to 7011"

stop_avahi
start_avahi
services_are "$name;7011;\"txtvers=1\"" || fail "not announced again after the daemon restarted: '$(services)'"
echo "ok: announced again after the daemon restarted"

kill "${pids[0]}"
timeout 10 tail --pid="${pids[0]}" -f /dev/null || fail "zeltrak did not end"
services_are || fail "still announced after the program ended: '$(services)'"
if grep -q 'did not answer' "$log"; then fail "the end waited in vain for the daemon: $(cat "$log")"; fi
echo "ok: gone when the program ended"

# Neither of these two announces; the two after them do, the second under the next free name.
# Settings of their own: the first program remembered port 7011.
export XDG_CONFIG_HOME=$work/config-2
start_zeltrak_with --no-announce
start_zeltrak_with --bind 127.0.0.1 --port 7013
wait_for 100 udp_port_bound 7000 || fail "the --no-announce one does not listen"
wait_for 100 udp_port_bound 7013 || fail "the --bind 127.0.0.1 one does not listen"
start_zeltrak_with --port 7012
services_are "$name;7012;\"txtvers=1\"" || fail "not announced on port 7012: '$(services)'"
start_zeltrak_with --port 7014
services_are "$name;7012;\"txtvers=1\"" "$name #2;7014;\"txtvers=1\"" ||
  fail "the second one is not announced as \"$name #2\": '$(services)'"
grep -qF "\"$name\" is taken on the network; announced as \"$name #2\"" "$work/zeltrak-4.log" ||
  fail "the rename was not said: $(cat "$work/zeltrak-4.log")"
for quiet in 1 2; do
  if grep -q 'announced' "$work/zeltrak-$quiet.log"; then
    fail "zeltrak-$quiet spoke of announcing: $(cat "$work/zeltrak-$quiet.log")"
  fi
done
echo "ok: nothing announced with --no-announce or --bind 127.0.0.1; a taken name gets \"#2\""

# Bound to the address of zt2, it is announced there and not on zt0, where no one reaches it.
for announced in 3 4; do kill "${pids[announced]}"; done
services_are || fail "still announced after the programs ended: '$(services)'"
start_zeltrak_with --bind 10.78.0.1 --port 7015
wait_for 100 udp_port_bound 7015 || fail "the --bind 10.78.0.1 one does not listen"
listed_as services_where "zt2;$name;7015" || fail "not announced on zt2 alone: '$(services_where)'"
# The daemon probes each interface by itself, so an entry on zt0 could come a moment later.
sleep 2
[[ "$(services_where)" == "zt2;$name;7015" ]] || fail "announced beyond zt2 later: '$(services_where)'"
echo "ok: bound to 10.78.0.1, announced on zt2 alone"
echo "PASS: found on the network"
