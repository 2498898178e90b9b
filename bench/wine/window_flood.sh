#!/usr/bin/env bash
# zeltrak.exe under Wine with "OSCMonitor" ticked, fed RATE datagrams a second for one second
# over loopback (default 20,000): whether every datagram was handled (the log ends with an
# unbroken run of them, up to the last, and the socket dropped none), how long until the last
# one stood in the log, and the slowest answer of the window to a message while it ran.
#   WINDOWS_BIN=build-windows/bin WINEPREFIX=$PWD/build-windows/check/prefix \
#     bench/wine/window_flood.sh [RATE [WAIT]]
# It waits at most WAIT seconds (default 120) for the log. Exit status 0 when every datagram
# reached the log unbroken within WAIT, the socket dropped none and the window never took a
# second to answer, else 2.
source "$(dirname "$0")/../../tests/windows/wine_lib.sh"
rate=${1:-20000}
wait_seconds=${2:-120}
port=7501

wine_start
start_zeltrak --port "$port"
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
# Its answers are timed from before the flood until the wait ends.
"$WINE" "$WINDOWS_BIN/win32_probe.exe" answer Zeltrak $(((wait_seconds + 2) * 1000)) | tr -d "\r" >"$work/answer" &
answer_pid=$!
sleep 0.5
started=$(date +%s.%N)
read -r sent seconds < <(python3 "$work/send.py" "$rate" "$port")
# Done once the last datagram's second float stands last in the log.
last_y=$(python3 -c "print(f'{(($sent - 1) // 128) / 256:.7f}')")
last_x=$(python3 -c "print(f'{(($sent - 1) % 128) / 128:.7f}')")
last_in_log() { log_text >"$work/log" && [[ "$(tail -n 2 "$work/log" | tr -d '\n')" == "Float: ${last_x}Float: ${last_y}" ]]; }
# Asked once a second: each question starts a Wine program, which costs the window CPU time.
deadline=$((SECONDS + wait_seconds))
all_after="not within $wait_seconds s"
while ((SECONDS < deadline)); do
  if last_in_log; then
    all_after="$(echo "$(date +%s.%N) - $started" | bc) s"
    break
  fi
  sleep 1
done
wait "$answer_pid" || true
drops=$(awk -v p="$(printf ':%04X' "$port")" '$2 ~ p {print $NF}' /proc/net/udp)
# The pairs in the log, as numbers, must count up by one to the last.
unbroken=$(paste - - < <(grep '^Float: ' "$work/log" | cut -d' ' -f2) |
  awk '{n = int($1 * 128 + 0.5) + 128 * int($2 * 256 + 0.5)} NR > 1 && n != prev + 1 {bad = 1} {prev = n; c++} END {print (bad ? "no" : "yes"), c, prev}')
read -r contiguous shown last <<<"$unbroken"
slowest=$(cat "$work/answer")
lines=$(wc -l <"$work/log")
echo "rate $rate/s: sent $sent in $seconds s; socket drops ${drops:-?}; log: the last $shown datagrams unbroken ($contiguous) up to number $last of $((sent - 1)), $lines lines; all in the log after ${all_after}; slowest answer ${slowest} ms"
stop_zeltrak
[[ "$contiguous" == yes && "$last" == $((sent - 1)) && "${drops:-1}" == 0 && "$all_after" != not* ]] &&
  awk -v s="$slowest" 'BEGIN {exit !(s < 1000)}' || exit 2
