#!/usr/bin/env bash
# zeltrak.exe under Wine with "OSCMonitor" ticked, fed RATE datagrams a second for one second
# over loopback (default 20,000): how many datagrams it handled against the bare loop below,
# whether its log holds every one it handled (an unbroken run up to the last one when the socket
# dropped none; else as many as it handled, or as many as the full log holds), how long after
# the flood's end the log's last lines were all there (read through a probe that looks every
# 100 ms from the moment the socket is empty), and the slowest answer of the window to a
# message while it ran.
# In each run, right before the window and fed the same stream, a bare Winsock receive loop
# under the same Wine (winsock_peer.exe) shows what Wine itself lets through; with --linux, the
# Linux window (bench_window) follows in the same run.
#   WINDOWS_BIN=build-windows/bin WINEPREFIX=$PWD/build-windows/check/prefix \
#     bench/wine/window_flood.sh [--rate N] [--runs N] [--wait S] [--linux build/bin/bench_window]
#     [--no-monitor]   (the window with "OSCMonitor" unticked: only its socket's drops are told)
# Each run waits at most S seconds (default 120) for the window's log. Exit status 0 when in
# every run the window handled as many datagrams as the bare loop, its log held every one of
# them within a second of the flood's end and the window never took a second to answer, else 2.
source "$(dirname "$0")/../../tests/windows/wine_lib.sh"
rate=20000
runs=1
wait_seconds=120
linux_bench=
monitor=on
while (($# > 0)); do
  case $1 in
    --no-monitor)
      monitor=off
      shift
      continue
      ;;
    --rate) rate=$2 ;;
    --runs) runs=$2 ;;
    --wait) wait_seconds=$2 ;;
    --linux) linux_bench=$2 ;;
    *)
      echo "usage: window_flood.sh [--rate N] [--runs N] [--wait S] [--linux BENCH_WINDOW] [--no-monitor]" >&2
      exit 2
      ;;
  esac
  shift 2
done
port=7501
peer_port=7502
peer_handled=0
settle_pid=

wine_start
# The window as on a first start, whatever an earlier program left in the registry.
forget_settings
# Datagram i is /CURSOR ,ff with i % 128 / 128 and i / 128 / 256: each pair tells its number.
cat >"$work/send.py" <<'PY'
import socket, struct, sys, time
rate, port = int(sys.argv[1]), int(sys.argv[2])
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
head = b"/CURSOR\0,ff\0"
start = time.perf_counter()
sent = 0
while sent < rate:
    due = min(rate, int((time.perf_counter() - start) * rate) + 1)
    while sent < due:
        s.sendto(head + struct.pack(">ff", (sent % 128) / 128, (sent // 128) / 256), ("127.0.0.1", port))
        sent += 1
    time.sleep(0.0001)
print(f"{sent} {time.perf_counter() - start:.3f}")
PY
# The kernel's drops on the socket bound to port $1.
socket_drops() { awk -v p="$(printf ':%04X' "$1")" '$2 ~ p {print $NF}' /proc/net/udp; }
socket_empty() { awk -v p="$(printf ':%04X' "$1")" '$2 ~ p {split($5, q, ":"); exit q[2] != "00000000"}' /proc/net/udp; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

# The bare receive loop: what it took and when the last datagram came.
peer_run() {
  "$WINE" "$WINDOWS_BIN/winsock_peer.exe" "$peer_port" blocking >"$work/peer" 2>/dev/null &
  local peer_pid=$!
  pids+=("$peer_pid")
  wait_until 30 grep -q '^ready' "$work/peer" || fail "winsock_peer.exe did not start"
  local sent send_seconds drops=
  read -r sent send_seconds < <(python3 "$work/send.py" "$rate" "$peer_port")
  # Read while its socket is open; it ends two seconds after the last datagram.
  while kill -0 "$peer_pid" 2>/dev/null; do
    drops=$(socket_drops "$peer_port")
    sleep 0.2
  done
  wait "$peer_pid" || true
  local received took buffer
  read -r received took buffer < <(tr -d '\r' <"$work/peer" |
    sed -n 's/^received \([0-9]*\) in \([0-9.]*\) s, receive buffer \([0-9]*\) bytes/\1 \2 \3/p')
  # From the first datagram, which reaches it as soon as it is sent.
  peer_handled=${received:-0}
  printf 'peer    run %d: handled %6s / sent %6s in %s s  socket drops %s  last received after %s s  (SO_RCVBUF %s)\n' \
    "$run" "${received:-?}" "$sent" "$send_seconds" "${drops:-?}" "${took:-?}" "${buffer:-?}"
}

# zeltrak.exe: 0 when it met the goal.
zeltrak_run() {
  if [[ $monitor == on ]]; then
    start_zeltrak --port "$port"
  else
    start_zeltrak --port "$port" --no-monitor
  fi
  # Its answers are timed from before the flood until the last line stands in the log.
  "$WINE" "$WINDOWS_BIN/win32_probe.exe" answer Zeltrak $(((wait_seconds + 2) * 1000)) \
    >"$work/answer" &
  local answer_pid=$!
  # Starting a Wine program costs the machine and the wineserver a burst of work: the flood
  # begins once the probe has answered once, and a second later, so that only the window's own
  # work meets it, as only the peer's meets the peer's.
  # The log's end is watched by a probe started now, which begins once the socket is empty.
  rm -f "$work/trigger"
  if [[ $monitor == on ]]; then
    "$WINE" "$WINDOWS_BIN/win32_probe.exe" settle Zeltrak "$ID_LOG" 3000 $(((wait_seconds + 60) * 1000)) \
      100 "$(winepath_of "$work/trigger")" >"$work/settle" &
    settle_pid=$!
    pids+=("$settle_pid")
    wait_until 60 grep -q waiting "$work/settle" || fail "win32_probe settle did not start"
  fi
  wait_until 60 test -s "$work/answer" || fail "win32_probe answer did not start"
  sleep 1
  local started sent send_seconds
  started=$(date +%s.%N)
  read -r sent send_seconds < <(python3 "$work/send.py" "$rate" "$port")
  local ended
  ended=$(date +%s.%N)
  if [[ $monitor == off ]]; then
    # No log to read: only what the socket dropped tells, once its queue is empty.
    wait_until 60 socket_empty "$port" || true
    kill "$answer_pid" 2>/dev/null || true
    wait "$answer_pid" || true
    printf 'zeltrak run %d: handled %6s / sent %6s in %s s  socket drops %s  (OSCMonitor unticked)  slowest answer %s ms\n' \
      "$run" "$((sent - $(socket_drops "$port")))" "$sent" "$send_seconds" "$(socket_drops "$port")" \
      "$(tail -n 1 "$work/answer" | tr -d '\r')"
    stop_zeltrak
    return 1
  fi
  # The socket's drops are known once its queue is empty; a datagram it dropped never reaches
  # the log, and neither may the last one: then the log is read once its lines stop coming.
  wait_until 60 socket_empty "$port" || true
  # When Wine had taken the last datagram from the socket: the log cannot hold it sooner.
  local emptied
  emptied=$(echo "$(date +%s.%N) - $ended" | bc)
  local drops all_after="not within $wait_seconds s" after_end= by=
  drops=$(socket_drops "$port")
  # The probe looks at the log's end every 100 ms until it stayed the same for 3 s; its last
  # change is when the last lines were all there (the last datagram sent may be one the socket
  # dropped, so the end is not known beforehand). When the end was already the last at the
  # probe's first look, that look is when it was there at the latest.
  touch "$work/trigger"
  timeout $((wait_seconds + 30)) tail --pid="$settle_pid" -f /dev/null || kill "$settle_pid" 2>/dev/null || true
  wait "$settle_pid" || true
  local first_look changed_at
  read -r first_look changed_at < <(tr -d '\r' <"$work/settle" | grep -v waiting)
  if [[ -n "$changed_at" ]]; then
    after_end=$(echo "$changed_at - $ended" | bc)
    [[ "$changed_at" == "$first_look" ]] && by="by "
    all_after="$(printf '%.2f' "$(echo "$changed_at - $started" | bc)") s"
  fi
  log_text >"$work/log" || true
  kill "$answer_pid" 2>/dev/null || true
  wait "$answer_pid" || true
  # The pairs in the log, as numbers, must count up by one to the last.
  local unbroken contiguous shown last slowest lines
  unbroken=$(paste - - < <(grep '^Float: ' "$work/log" | cut -d' ' -f2) |
    awk '{n = int($1 * 128 + 0.5) + 128 * int($2 * 256 + 0.5)} NR > 1 && n != prev + 1 {bad = 1} {prev = n; c++} END {print (bad ? "no" : "yes"), c, prev}')
  read -r contiguous shown last <<<"$unbroken"
  # It prints each new slowest answer as it comes.
  slowest=$(tail -n 1 "$work/answer" | tr -d '\r')
  lines=$(wc -l <"$work/log")
  # Every handled datagram is in the log: unbroken up to the last without drops; with drops as
  # many as were handled, or as a full log holds (six lines each behind its first, blank line).
  local handled=$((sent - ${drops:-0})) datagrams complete=no
  datagrams=$(grep -c '^Message' "$work/log" || true)
  if [[ "${drops:-1}" == 0 ]]; then
    [[ "$contiguous" == yes && "$last" == $((sent - 1)) ]] && complete=yes
  elif ((datagrams == handled || (lines >= 100000 - 6 && datagrams >= (100000 - 1) / 6 - 1))); then
    complete=yes
  fi
  printf 'zeltrak run %d: handled %6s / sent %6s in %s s  socket drops %s  peer handled %s  log complete %s (%s datagrams, %s lines; the last %s unbroken up to number %s of %s)  last lines there %s%.2f s after the flood'"'"'s end (socket empty after %.2f s; %s from its start)  slowest answer %s ms\n' \
    "$run" "$handled" "$sent" "$send_seconds" "${drops:-?}" "$peer_handled" "$complete" \
    "$datagrams" "$lines" "$shown" "$last" "$((sent - 1))" "$by" "${after_end:-0}" "$emptied" "$all_after" \
    "${slowest:-?}"
  stop_zeltrak
  [[ "$complete" == yes && -n "$after_end" && -n "$slowest" ]] && ((handled >= peer_handled)) &&
    awk -v s="$slowest" -v e="$after_end" 'BEGIN {exit !(s < 1000 && e <= 1)}'
}

echo "flood: $rate /CURSOR datagrams per second for 1 s, $runs run(s), OSCMonitor $monitor"
met=0
for ((run = 1; run <= runs; run++)); do
  echo "load average $(load)"
  peer_run
  if zeltrak_run; then met=$((met + 1)); fi
  if [[ -n "$linux_bench" ]]; then
    "$linux_bench" flood --rate "$rate" --runs 1 --no-peer 2>/dev/null |
      sed -n "s/^zeltrak  run 1:/linux   run $run:/p"
  fi
done
echo "zeltrak.exe met the goal in $met of $runs runs; load average $(load)"
((met == runs)) || exit 2
